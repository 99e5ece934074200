<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>GeoInput</name>
    <message>
        <source>Type a place as a latitude and a longitude (55.7522, 37.6156) or a geo: URI (geo:55.7522,37.6156).</source>
        <translation>Введите место как широту и долготу (55.7522, 37.6156) или как geo: URI (geo:55.7522,37.6156).</translation>
    </message>
    <message>
        <source>The latitude lies within 90 degrees north or south, the longitude within 180 degrees east or west.</source>
        <translation>Широта лежит в пределах 90 градусов к северу или к югу, долгота — в пределах 180 градусов к востоку или к западу.</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Seltra map &amp;manual</source>
        <translation>&amp;Руководство Seltra map</translation>
    </message>
    <message>
        <source>&amp;About Seltra map</source>
        <translation>&amp;О Seltra map</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Seltra map %1&lt;/h3&gt;&lt;p&gt;The map window of the Seltra plug-ins&apos; host: web map sources, place search, imagery, location sharing and the music playing now.&lt;/p&gt;&lt;p&gt;Free software under the GNU General Public License, version 3 or any later version; it comes with no warranty.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Seltra map %1&lt;/h3&gt;&lt;p&gt;Окно карты хоста модулей Seltra: веб-карты, поиск мест, снимки, отправка местоположения и музыка, которая играет сейчас.&lt;/p&gt;&lt;p&gt;Свободная программа под лицензией GNU General Public License версии 3 или любой более поздней; она предоставляется без каких-либо гарантий.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>The manual is not installed; &quot;man seltra-host&quot; may show it.</source>
        <translation>Руководство не установлено; его может показать «man seltra-host».</translation>
    </message>
    <message>
        <source>No program opens the manual %1.</source>
        <translation>Нет программы, которая открыла бы руководство %1.</translation>
    </message>
    <message>
        <source>About Seltra map</source>
        <translation>О Seltra map</translation>
    </message>
</context>
<context>
    <name>ImageryPanel</name>
    <message>
        <source>Show imagery</source>
        <translation>Показать снимки</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Heading:</source>
        <translation>Направление:</translation>
    </message>
    <message>
        <source>Field of view:</source>
        <translation>Угол обзора:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Наклон:</translation>
    </message>
    <message>
        <source>Places nearby:</source>
        <translation>Места рядом:</translation>
    </message>
    <message>
        <source>Imagery of the chosen point, %1</source>
        <translation>Снимки выбранной точки, %1</translation>
    </message>
    <message>
        <source>Imagery of the map&apos;s centre, %1</source>
        <translation>Снимки центра карты, %1</translation>
    </message>
    <message>
        <source>Imagery of the map&apos;s centre: choose a point with Share location, or press Show imagery.</source>
        <translation>Снимки центра карты: выберите точку кнопкой «Поделиться местом» или нажмите «Показать снимки».</translation>
    </message>
    <message>
        <source>No street view provider is loaded.</source>
        <translation>Не загружен ни один модуль просмотра улиц.</translation>
    </message>
    <message>
        <source>The street view provider (%1) refused the request.</source>
        <translation>Модуль просмотра улиц (%1) отклонил запрос.</translation>
    </message>
    <message>
        <source>Asking for the street view…</source>
        <translation>Запрашивается вид улицы…</translation>
    </message>
    <message>
        <source>The street view service could not be reached.</source>
        <translation>Не удалось связаться со службой просмотра улиц.</translation>
    </message>
    <message>
        <source>Street view from %1.</source>
        <translation>Вид улицы от %1.</translation>
    </message>
    <message>
        <source>No place view provider is loaded.</source>
        <translation>Не загружен ни один модуль фотографий мест.</translation>
    </message>
    <message>
        <source>The places service (%1) could not be asked: it has no API key or no connection set up.</source>
        <translation>Не удалось обратиться к службе мест (%1): не задан ключ API или не настроено соединение.</translation>
    </message>
    <message>
        <source>Asking for places nearby…</source>
        <translation>Запрашиваются места рядом…</translation>
    </message>
    <message>
        <source>The places service could not be reached.</source>
        <translation>Не удалось связаться со службой мест.</translation>
    </message>
    <message>
        <source>The places service&apos;s answer could not be read.</source>
        <translation>Не удалось прочитать ответ службы мест.</translation>
    </message>
    <message>
        <source>The places service refused the request: no valid API key. Set a key in the place view provider&apos;s options.</source>
        <translation>Служба мест отклонила запрос: нет действующего ключа API. Задайте ключ в настройках модуля фотографий мест.</translation>
    </message>
    <message>
        <source>The places service&apos;s quota for this API key is used up; try again later.</source>
        <translation>Квота службы мест для этого ключа API исчерпана; повторите попытку позже.</translation>
    </message>
    <message>
        <source>The places service did not take the request.</source>
        <translation>Служба мест не приняла запрос.</translation>
    </message>
    <message>
        <source>The places service answered %1.</source>
        <translation>Служба мест ответила: %1.</translation>
    </message>
    <message>
        <source>No places nearby.</source>
        <translation>Рядом нет мест.</translation>
    </message>
    <message>
        <source>(a place without a name)</source>
        <translation>(место без названия)</translation>
    </message>
    <message>
        <source>The photo could not be asked for.</source>
        <translation>Не удалось запросить фотографию.</translation>
    </message>
    <message>
        <source>1 place nearby.</source>
        <translation>Рядом одно место.</translation>
    </message>
    <message>
        <source>%1 places nearby.</source>
        <translation>Мест рядом: %1.</translation>
    </message>
    <message>
        <source>The photo could not be loaded.</source>
        <translation>Не удалось загрузить фотографию.</translation>
    </message>
    <message>
        <source>The street view service&apos;s picture is not shown: %1</source>
        <translation>Снимок сервиса панорам не показан: %1</translation>
    </message>
    <message>
        <source>The photo is not shown: %1</source>
        <translation>Фотография не показана: %1</translation>
    </message>
</context>
<context>
    <name>KeychainSecretStore</name>
    <message>
        <source>no session bus runs</source>
        <translation>шина сеанса не запущена</translation>
    </message>
</context>
<context>
    <name>MapService</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>The host&apos;s map, without a window</source>
        <translation>Карта приложения, без окна</translation>
    </message>
</context>
<context>
    <name>MapWindow</name>
    <message>
        <source>Seltra map</source>
        <translation>Карта Seltra</translation>
    </message>
    <message>
        <source>&amp;Map</source>
        <translation>&amp;Карта</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Инструменты</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Map source</source>
        <translation>Источник карт</translation>
    </message>
    <message>
        <source>Map mode</source>
        <translation>Режим карты</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Приблизить</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Отдалить</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>Now playing</source>
        <translation>Сейчас играет</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>The tile cache folder %1 cannot be written: tiles are not kept on disk.</source>
        <translation>В папку кэша тайлов %1 нельзя записывать: тайлы не сохраняются на диске.</translation>
    </message>
    <message>
        <source>Loading tiles: %1 of %2</source>
        <translation>Загрузка тайлов: %1 из %2</translation>
    </message>
    <message>
        <source>Tiles loaded</source>
        <translation>Тайлы загружены</translation>
    </message>
    <message>
        <source>Zoom %1</source>
        <translation>Масштаб %1</translation>
    </message>
    <message>
        <source>S</source>
        <translation>Ю</translation>
    </message>
    <message>
        <source>N</source>
        <translation>С</translation>
    </message>
    <message>
        <source>W</source>
        <translation>З</translation>
    </message>
    <message>
        <source>E</source>
        <translation>В</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes hold until the window is closed.</source>
        <translation>Настройки не удаётся сохранить в %1: %2. Изменения действуют, пока окно открыто.</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Imagery</source>
        <translation>Снимки</translation>
    </message>
    <message>
        <source>The tile cache folder %1 is a link or cannot be used: tiles are not kept on disk.</source>
        <translation>Папка кэша плиток %1 — ссылка или непригодна: плитки не сохраняются на диске.</translation>
    </message>
    <message>
        <source>&amp;Reload failed tiles</source>
        <translation>&amp;Перезагрузить незагруженные тайлы</translation>
    </message>
    <message>
        <source>&amp;Go to...</source>
        <translation>&amp;Перейти...</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n tiles failed: %2</source>
        <translation>
            <numerusform>Не загружены %1 из %n тайла: %2</numerusform>
            <numerusform>Не загружены %1 из %n тайлов: %2</numerusform>
            <numerusform>Не загружены %1 из %n тайлов: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Loading tiles: %1 of %2; %3</source>
        <translation>Загрузка тайлов: %1 из %2; %3</translation>
    </message>
    <message>
        <source>Copy coordinates %1</source>
        <translation>Копировать координаты %1</translation>
    </message>
    <message>
        <source>Copy geo: URI</source>
        <translation>Копировать geo: URI</translation>
    </message>
    <message>
        <source>Share this point</source>
        <translation>Поделиться этой точкой</translation>
    </message>
    <message>
        <source>Centre here</source>
        <translation>Центрировать здесь</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>Скопировано: %1</translation>
    </message>
    <message>
        <source>Go to</source>
        <translation>Перейти</translation>
    </message>
    <message>
        <source>A latitude and a longitude, or a geo: URI:</source>
        <translation>Широта и долгота или geo: URI:</translation>
    </message>
</context>
<context>
    <name>NowPlayingPanel</name>
    <message>
        <source>No tune listener is loaded.</source>
        <translation>Не загружен ни один модуль мелодий.</translation>
    </message>
    <message>
        <source>Show track information</source>
        <translation>Показывать сведения о композиции</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Исполнитель:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Альбом:</translation>
    </message>
    <message>
        <source>Track:</source>
        <translation>Трек:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Длительность:</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Играет</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>This listener cannot be polled.</source>
        <translation>Этот модуль нельзя опросить.</translation>
    </message>
    <message>
        <source>Nothing is playing.</source>
        <translation>Ничего не играет.</translation>
    </message>
    <message>
        <source>No track information service is loaded.</source>
        <translation>Не загружен ни один модуль сведений о композициях.</translation>
    </message>
    <message>
        <source>The tune names no artist to look up.</source>
        <translation>В мелодии не указан исполнитель, искать нечего.</translation>
    </message>
    <message>
        <source>%1 could not be asked about this tune.</source>
        <translation>Не удалось спросить %1 об этой композиции.</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>Запрос к %1…</translation>
    </message>
    <message>
        <source>This tune on %1</source>
        <translation>Эта композиция на %1</translation>
    </message>
    <message>
        <source>The page address given is not a web address.</source>
        <translation>Указанный адрес страницы — не веб-адрес.</translation>
    </message>
    <message>
        <source>The image address given is not a web address.</source>
        <translation>Указанный адрес изображения — не веб-адрес.</translation>
    </message>
    <message>
        <source>%1 knows nothing about this tune.</source>
        <translation>%1 ничего не знает об этой композиции.</translation>
    </message>
    <message>
        <source>The image is larger than %1 MiB and is not shown.</source>
        <translation>Изображение больше %1 МиБ и не показывается.</translation>
    </message>
    <message>
        <source>The image could not be fetched: %1</source>
        <translation>Не удалось получить изображение: %1</translation>
    </message>
    <message>
        <source>The image could not be shown: %1</source>
        <translation>Не удалось показать изображение: %1</translation>
    </message>
    <message>
        <source>Nothing heard from the player yet</source>
        <translation>Плеер пока ничего не сообщал</translation>
    </message>
    <message>
        <source>This listener learns of a player&apos;s tune only when the player signals a change: a new track, a pause or a stop.</source>
        <translation>Этот слушатель узнаёт о мелодии плеера, только когда плеер сообщает об изменении: новой композиции, паузе или остановке.</translation>
    </message>
</context>
<context>
    <name>OptionsAction</name>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Настройки...</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Personal events</source>
        <translation>Личные события</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Read the shown pages from the options again</source>
        <translation>Заново прочитать показанные страницы из настроек</translation>
    </message>
    <message>
        <source>The settings are on the pages below this one.</source>
        <translation>Настройки — на страницах ниже этой.</translation>
    </message>
    <message>
        <source>Nothing to set here.</source>
        <translation>Здесь нечего настраивать.</translation>
    </message>
    <message>
        <source>A value on the page &quot;%1&quot; cannot be stored; correct it or cancel.</source>
        <translation>Значение на странице «%1» нельзя сохранить; исправьте его или отмените изменения.</translation>
    </message>
</context>
<context>
    <name>OptionsManager</name>
    <message>
        <source>Options Manager</source>
        <translation>Менеджер настроек</translation>
    </message>
    <message>
        <source>Keeps the options tree and the options dialog</source>
        <translation>Хранит дерево настроек и ведёт окно настроек</translation>
    </message>
</context>
<context>
    <name>PictureReader</name>
    <message>
        <source>The answer is empty, not a picture.</source>
        <translation>Ответ пуст, это не изображение.</translation>
    </message>
    <message>
        <source>The picture is larger than %1 KiB.</source>
        <translation>Изображение больше %1 КиБ.</translation>
    </message>
    <message>
        <source>The answer is not a picture.</source>
        <translation>Ответ не является изображением.</translation>
    </message>
    <message>
        <source>Pictures in the format %1 are not shown.</source>
        <translation>Изображения в формате %1 не показываются.</translation>
    </message>
    <message>
        <source>The picture declares no size.</source>
        <translation>Изображение не указывает свой размер.</translation>
    </message>
    <message>
        <source>The picture is too large: %1 × %2 pixels.</source>
        <translation>Изображение слишком велико: %1 × %2 пикселей.</translation>
    </message>
    <message>
        <source>Animated pictures are not shown here.</source>
        <translation>Анимированные изображения здесь не показываются.</translation>
    </message>
    <message>
        <source>The picture could not be decoded: %1</source>
        <translation>Не удалось декодировать изображение: %1</translation>
    </message>
</context>
<context>
    <name>PluginManager</name>
    <message>
        <source>no such folder</source>
        <translation>нет такой папки</translation>
    </message>
    <message>
        <source>the root object does not implement %1</source>
        <translation>корневой объект не реализует %1</translation>
    </message>
    <message>
        <source>initConnections reported false; the plug-in is not started</source>
        <translation>initConnections вернул false; модуль не запущен</translation>
    </message>
    <message>
        <source>initObjects reported false</source>
        <translation>initObjects вернул false</translation>
    </message>
    <message>
        <source>initSettings reported false</source>
        <translation>initSettings вернул false</translation>
    </message>
    <message>
        <source>startPlugin reported false</source>
        <translation>startPlugin вернул false</translation>
    </message>
</context>
<context>
    <name>PoiService</name>
    <message>
        <source>Points of interest</source>
        <translation>Интересные места</translation>
    </message>
    <message>
        <source>The map&apos;s points of interest and their types</source>
        <translation>Интересные места на карте и их типы</translation>
    </message>
</context>
<context>
    <name>ProxyPassword</name>
    <message>
        <source>The password is kept in the desktop&apos;s secret store.</source>
        <translation>Пароль хранится в хранилище секретов рабочего стола.</translation>
    </message>
    <message>
        <source>No secret store runs: the password is kept in %1, which only you can read.</source>
        <translation>Хранилище секретов не запущено: пароль хранится в %1, который можете прочитать только вы.</translation>
    </message>
    <message>
        <source>No secret store runs and %1 cannot be written: the password holds until the host ends.</source>
        <translation>Хранилище секретов не запущено, а в %1 нельзя записать: пароль действует до завершения программы.</translation>
    </message>
    <message>
        <source>The password is kept in the desktop&apos;s secret store, or where none runs in a file only you can read.</source>
        <translation>Пароль хранится в хранилище секретов рабочего стола, а если его нет — в файле, который можете прочитать только вы.</translation>
    </message>
</context>
<context>
    <name>ProxySetting</name>
    <message>
        <source>No proxy URL given.</source>
        <translation>Адрес прокси не указан.</translation>
    </message>
    <message>
        <source>The proxy URL is longer than %1 characters.</source>
        <translation>Адрес прокси длиннее %1 символов.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a proxy URL: write host:port, http://host:port or socks5://host:port.</source>
        <translation>«%1» — не адрес прокси: пишите host:port, http://host:port или socks5://host:port.</translation>
    </message>
    <message>
        <source>The proxy must be an http:// or socks5:// proxy, not %1://.</source>
        <translation>Прокси должен быть http:// или socks5://, а не %1://.</translation>
    </message>
    <message>
        <source>A proxy URL names a host and a port only, with no path or query.</source>
        <translation>В адресе прокси указываются только узел и порт, без пути и запроса.</translation>
    </message>
    <message>
        <source>The proxy&apos;s port must be between 1 and 65535.</source>
        <translation>Порт прокси должен быть от 1 до 65535.</translation>
    </message>
</context>
<context>
    <name>ReplyGuard</name>
    <message>
        <source>The server did not answer in time</source>
        <translation>Сервер не ответил вовремя</translation>
    </message>
    <message>
        <source>The server stopped sending before its answer was complete</source>
        <translation>Сервер перестал передавать данные, не завершив ответ</translation>
    </message>
    <message>
        <source>The answer&apos;s header is too large</source>
        <translation>Заголовок ответа слишком велик</translation>
    </message>
    <message>
        <source>The answer is compressed although it was asked for as it is</source>
        <translation>Ответ сжат, хотя запрашивался без сжатия</translation>
    </message>
    <message>
        <source>The answer is too large</source>
        <translation>Ответ слишком велик</translation>
    </message>
    <message>
        <source>Too many bytes are held for the answers in flight</source>
        <translation>Для ожидаемых ответов удерживается слишком много байт</translation>
    </message>
    <message>
        <source>The answer is shorter than it said it would be</source>
        <translation>Ответ короче заявленного</translation>
    </message>
    <message>
        <source>The answer is not HTTP as it should be</source>
        <translation>Ответ не является правильным HTTP</translation>
    </message>
</context>
<context>
    <name>ScaleBar</name>
    <message>
        <source>%1 km</source>
        <translation>%1 км</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 м</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <source>Search service</source>
        <translation>Служба поиска</translation>
    </message>
    <message>
        <source>Place or address</source>
        <translation>Место или адрес</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Only in the visible area</source>
        <translation>Только в видимой области</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>More results</source>
        <translation>Ещё результаты</translation>
    </message>
    <message>
        <source>No search service is loaded.</source>
        <translation>Не загружена ни одна служба поиска.</translation>
    </message>
    <message>
        <source>Type a place or an address to look for.</source>
        <translation>Введите место или адрес для поиска.</translation>
    </message>
    <message>
        <source>the search service was not asked</source>
        <translation>служба поиска не была опрошена</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message>
        <source>1 place found</source>
        <translation>Найдено одно место</translation>
    </message>
    <message>
        <source>%1 places found</source>
        <translation>Найдено мест: %1</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Поиск…</translation>
    </message>
    <message>
        <source>The search failed: %1</source>
        <translation>Поиск не удался: %1</translation>
    </message>
    <message>
        <source>Show all on the map</source>
        <translation>Показать все на карте</translation>
    </message>
    <message>
        <source>Zooms the map so that every place found shows</source>
        <translation>Масштабирует карту так, чтобы были видны все найденные места</translation>
    </message>
</context>
<context>
    <name>SearchSession</name>
    <message>
        <source>the service answered with HTTP status %1</source>
        <translation>служба ответила кодом HTTP %1</translation>
    </message>
    <message>
        <source>the service answered with HTTP status %1 (%2)</source>
        <translation>служба ответила кодом HTTP %1 (%2)</translation>
    </message>
    <message>
        <source>no complete answer came in time, or it was too large</source>
        <translation>полный ответ не пришёл вовремя или был слишком большим</translation>
    </message>
    <message>
        <source>the request failed</source>
        <translation>запрос не удался</translation>
    </message>
    <message>
        <source>the answer is not XML (line %1: %2)</source>
        <translation>ответ — не XML (строка %1: %2)</translation>
    </message>
    <message>
        <source>the search service did not end its answer</source>
        <translation>служба поиска не завершила свой ответ</translation>
    </message>
    <message>
        <source>the answer is not XML the readers take (line %1: entities, or nested or sized beyond their bounds)</source>
        <translation>ответ — не тот XML, который принимают модули чтения (строка %1: сущности или вложенность либо размер сверх пределов)</translation>
    </message>
</context>
<context>
    <name>ShareLocation</name>
    <message>
        <source>Share location</source>
        <translation>Поделиться местом</translation>
    </message>
    <message>
        <source>Pick a point on the map to share; Escape cancels</source>
        <translation>Выберите точку на карте, чтобы поделиться ею; Escape — отмена</translation>
    </message>
    <message>
        <source>No point chosen yet.</source>
        <translation>Точка ещё не выбрана.</translation>
    </message>
    <message>
        <source>Copy geo: URI</source>
        <translation>Копировать geo: URI</translation>
    </message>
    <message>
        <source>A selection is already running: click the point on the map, or press Escape.</source>
        <translation>Выбор уже идёт: щёлкните точку на карте или нажмите Escape.</translation>
    </message>
    <message>
        <source>No location selector is loaded.</source>
        <translation>Не загружен модуль выбора места.</translation>
    </message>
    <message>
        <source>Another location selection is running on the map; finish it first.</source>
        <translation>На карте уже идёт другой выбор места; сначала завершите его.</translation>
    </message>
    <message>
        <source>The map did not give its mouse to the location selector.</source>
        <translation>Карта не передала мышь модулю выбора места.</translation>
    </message>
    <message>
        <source>Click the point to share; the context menu or Escape cancels.</source>
        <translation>Щёлкните точку, которой хотите поделиться; контекстное меню или Escape — отмена.</translation>
    </message>
    <message>
        <source>The map kept its mouse; the selection goes on.</source>
        <translation>Карта не отдала мышь; выбор продолжается.</translation>
    </message>
    <message>
        <source>Location chosen: %1</source>
        <translation>Выбрано место: %1</translation>
    </message>
    <message>
        <source>Selection cancelled; the location stays %1.</source>
        <translation>Выбор отменён; место остаётся прежним: %1.</translation>
    </message>
    <message>
        <source>Selection cancelled.</source>
        <translation>Выбор отменён.</translation>
    </message>
    <message>
        <source>The shared location</source>
        <translation>Место, которым вы делитесь</translation>
    </message>
    <message>
        <source>No point chosen yet: use Share location first.</source>
        <translation>Точка ещё не выбрана: сначала воспользуйтесь кнопкой «Поделиться местом».</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>Скопировано: %1</translation>
    </message>
</context>
<context>
    <name>TileFetcher</name>
    <message>
        <source>The tile is too large</source>
        <translation>Тайл слишком велик</translation>
    </message>
    <message>
        <source>The proxy refused the request</source>
        <translation>Прокси отклонил запрос</translation>
    </message>
    <message>
        <source>The server answered %1</source>
        <translation>Сервер ответил: %1</translation>
    </message>
    <message>
        <source>The tile is not an image</source>
        <translation>Тайл — не изображение</translation>
    </message>
</context>
<context>
    <name>TileRequestQueue</name>
    <message>
        <source>The source has no such tile</source>
        <translation>У источника нет такого тайла</translation>
    </message>
</context>
<context>
    <name>TuneFeature</name>
    <message>
        <source>User Tune</source>
        <translation>Мелодия пользователя</translation>
    </message>
</context>
<context>
    <name>WindowOptions</name>
    <message>
        <source>Map window</source>
        <translation>Окно карты</translation>
    </message>
</context>
<context>
    <name>WindowOptionsPage</name>
    <message>
        <source>Map window options</source>
        <translation>Настройки окна карты</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> МБ</translation>
    </message>
    <message>
        <source>the system&apos;s proxy</source>
        <translation>прокси системы</translation>
    </message>
    <message>
        <source>Disk cache of &amp;tiles:</source>
        <translation>Дисковый кэш &amp;тайлов:</translation>
    </message>
    <message>
        <source>&amp;Proxy:</source>
        <translation>&amp;Прокси:</translation>
    </message>
    <message>
        <source>Both take effect at the next start. A proxy is written host:port, http://host:port or socks5://host:port; --proxy on the command line goes before it.</source>
        <translation>Оба значения вступают в силу при следующем запуске. Прокси пишется как host:port, http://host:port или socks5://host:port; параметр --proxy в командной строке важнее.</translation>
    </message>
    <message>
        <source>It will not be stored.</source>
        <translation>Оно не будет сохранено.</translation>
    </message>
    <message>
        <source>Proxy pass&amp;word:</source>
        <translation>Па&amp;роль прокси:</translation>
    </message>
</context>
<context>
    <name>seltra-host</name>
    <message>
        <source>Prints one JSON line per plug-in loaded: its file, identity, interfaces and whether it started.</source>
        <translation>Печатает по одной строке JSON на каждый загруженный модуль: его файл, сведения о нём, интерфейсы и то, запустился ли он.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;plugin&quot;,&quot;plugin&quot;:{...}} per plug-in loaded.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;plugin&quot;,&quot;plugin&quot;:{...}} на каждый загруженный модуль.</translation>
    </message>
    <message>
        <source>Runs the event loop &quot;ms&quot; milliseconds (up to an hour); what plug-ins and bus peers signal meanwhile shows.</source>
        <translation>Крутит цикл событий &quot;ms&quot; миллисекунд (не больше часа); всё, о чём за это время сообщат модули и участники шины, выводится.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} or {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, then {&quot;event&quot;:&quot;aboutPlaceReceived&quot;,&quot;id&quot;,&quot;bytes&quot;,&quot;more&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} или {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, затем {&quot;event&quot;:&quot;aboutPlaceReceived&quot;,&quot;id&quot;,&quot;bytes&quot;,&quot;more&quot;}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} or {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, then {&quot;event&quot;:&quot;photoPlaceReceived&quot;,&quot;id&quot;,&quot;bytes&quot;,&quot;more&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} или {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, затем {&quot;event&quot;:&quot;photoPlaceReceived&quot;,&quot;id&quot;,&quot;bytes&quot;,&quot;more&quot;}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} or {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, then {&quot;event&quot;:&quot;imageReceived&quot;,&quot;id&quot;,&quot;bytes&quot;,&quot;more&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} или {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, затем {&quot;event&quot;:&quot;imageReceived&quot;,&quot;id&quot;,&quot;bytes&quot;,&quot;more&quot;}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;}, then {&quot;event&quot;:&quot;streetImage&quot;,&quot;bytes&quot;,&quot;url&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;}, затем {&quot;event&quot;:&quot;streetImage&quot;,&quot;bytes&quot;,&quot;url&quot;}.</translation>
    </message>
    <message>
        <source>Changes the language while the host runs, as a user&apos;s choice would: the translations of the locale are installed and the open pages read in it. Answers {&quot;event&quot;:&quot;locale&quot;,&quot;name&quot;,&quot;translations&quot;}, with &quot;problems&quot; when a translation could not be read.</source>
        <translation>Меняет язык на ходу, как если бы его выбрал пользователь: ставятся переводы для этого языка, и открытые страницы показываются на нём. Отвечает {&quot;event&quot;:&quot;locale&quot;,&quot;name&quot;,&quot;translations&quot;}, а если какой-то перевод прочитать не удалось, ещё и &quot;problems&quot;.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;}; the requester&apos;s slots show as {&quot;event&quot;:&quot;locationSelected&quot;|&quot;locationSelectionCancelled&quot;,&quot;requester&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;}; вызовы слотов запросившего выводятся как {&quot;event&quot;:&quot;locationSelected&quot;|&quot;locationSelectionCancelled&quot;,&quot;requester&quot;}.</translation>
    </message>
    <message>
        <source>Sets the map&apos;s visible rectangle; answers nothing.</source>
        <translation>Задаёт видимую область карты; ничего не отвечает.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;}; the map calls the selector makes show as {&quot;event&quot;:&quot;map&quot;,&quot;call&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;}; обращения модуля выбора к карте выводятся как {&quot;event&quot;:&quot;map&quot;,&quot;call&quot;}.</translation>
    </message>
    <message>
        <source>Whether the map refuses to be grabbed; answers nothing.</source>
        <translation>Отказывает ли карта в захвате мыши; ничего не отвечает.</translation>
    </message>
    <message>
        <source>Whether the map refuses to be released; answers nothing.</source>
        <translation>Отказывает ли карта в освобождении мыши; ничего не отвечает.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;crosshair&quot;,&quot;present&quot;,&quot;arms&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;crosshair&quot;,&quot;present&quot;,&quot;arms&quot;}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;location&quot;,&quot;lat&quot;,&quot;lon&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;location&quot;,&quot;lat&quot;,&quot;lon&quot;}.</translation>
    </message>
    <message>
        <source>Prints one JSON line per map source: its name, friendly name, icon, shift and modes with their zoom ranges.</source>
        <translation>Печатает по одной строке JSON на каждый источник карт: его имя, название, значок, сдвиг и режимы с их диапазонами масштабов.</translation>
    </message>
    <message>
        <source>Prints the URL of tile X, Y at ZOOM in mode MODE of map source SOURCE as a JSON string, N times (default 1), so that the servers&apos; rotation shows. A mode the source lacks or a zoom outside the mode&apos;s range is refused.</source>
        <translation>Печатает адрес тайла X, Y на масштабе ZOOM в режиме MODE источника карт SOURCE строкой JSON, N раз (по умолчанию один), чтобы было видно чередование серверов. Режим, которого у источника нет, и масштаб вне диапазона режима отвергаются.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;url&quot;,&quot;value&quot;:string|null}: the source&apos;s own answer, null included.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;url&quot;,&quot;value&quot;:string|null}: ответ самого источника, null в том числе.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;zoom&quot;,&quot;min&quot;,&quot;max&quot;,&quot;mercator&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;zoom&quot;,&quot;min&quot;,&quot;max&quot;,&quot;mercator&quot;}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;source&quot;,&quot;source&quot;:{...}} per map source.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;source&quot;,&quot;source&quot;:{...}} на каждый источник карт.</translation>
    </message>
    <message>
        <source>Stores the value in the options file; answers nothing.</source>
        <translation>Сохраняет значение в файле настроек; ничего не отвечает.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;option&quot;,&quot;key&quot;,&quot;value&quot;}; the value is the default while none is stored, null for an unknown key.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;option&quot;,&quot;key&quot;,&quot;value&quot;}; пока значение не сохранено, это значение по умолчанию, а для неизвестного ключа — null.</translation>
    </message>
    <message>
        <source>Forgets the values at and below the key; answers nothing.</source>
        <translation>Забывает значения этого ключа и всех ключей под ним; ничего не отвечает.</translation>
    </message>
    <message>
        <source>Opens the options page of the node (of the class given, when several); answers {&quot;event&quot;:&quot;page&quot;,&quot;node&quot;,&quot;order&quot;,&quot;class&quot;,&quot;widgets&quot;:{name: value},&quot;enabled&quot;:{name: bool}}.</source>
        <translation>Открывает страницу настроек узла (заданного класса, если их несколько); отвечает {&quot;event&quot;:&quot;page&quot;,&quot;node&quot;,&quot;order&quot;,&quot;class&quot;,&quot;widgets&quot;:{name: value},&quot;enabled&quot;:{name: bool}}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;page&quot;,...} for the open page, as page-open does.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;page&quot;,...} для открытой страницы, как page-open.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;page-texts&quot;,...,&quot;texts&quot;}: the title, labels, buttons and list items the open page shows, in the language in use.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;page-texts&quot;,...,&quot;texts&quot;}: заголовок, подписи, кнопки и пункты списков открытой страницы на текущем языке.</translation>
    </message>
    <message>
        <source>Edits the widget as a user would; answers with the page&apos;s signals: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</source>
        <translation>Меняет значение элемента, как это сделал бы пользователь; отвечает сигналами страницы: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</translation>
    </message>
    <message>
        <source>Clicks the widget; answers with the page&apos;s signals: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</source>
        <translation>Нажимает на элемент; отвечает сигналами страницы: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</translation>
    </message>
    <message>
        <source>Applies the open page; answers with the page&apos;s signals: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</source>
        <translation>Применяет открытую страницу; отвечает сигналами страницы: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</translation>
    </message>
    <message>
        <source>Resets the open page; answers with the page&apos;s signals: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</source>
        <translation>Сбрасывает открытую страницу; отвечает сигналами страницы: {&quot;event&quot;:&quot;modified&quot;}, {&quot;event&quot;:&quot;childApply&quot;}, {&quot;event&quot;:&quot;childReset&quot;}.</translation>
    </message>
    <message>
        <source>Closes the open page; answers nothing.</source>
        <translation>Закрывает открытую страницу; ничего не отвечает.</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>после %1 нужно значение</translation>
    </message>
    <message>
        <source>expected PROVIDER TEXT --area S,W,N,E [--bounded] [--limit N] [--next-page] [--reply FILE|-]; &quot;seltra-host help search&quot; tells more</source>
        <translation>ожидается PROVIDER TEXT --area S,W,N,E [--bounded] [--limit N] [--next-page] [--reply FILE|-]; подробнее — &quot;seltra-host help search&quot;</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;provider&quot;,&quot;name&quot;,&quot;icon&quot;,&quot;features&quot;,&quot;pageValues&quot;:[min,max,default]}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;provider&quot;,&quot;name&quot;,&quot;icon&quot;,&quot;features&quot;,&quot;pageValues&quot;:[min,max,default]}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;}, one {&quot;event&quot;:&quot;poi&quot;,...} per result, then {&quot;event&quot;:&quot;finished&quot;,&quot;more&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;}, по одному {&quot;event&quot;:&quot;poi&quot;,...} на каждый результат, затем {&quot;event&quot;:&quot;finished&quot;,&quot;more&quot;}.</translation>
    </message>
    <message>
        <source>Searches TEXT with the provider within the area (south, west, north, east); prints {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;}, one {&quot;event&quot;:&quot;poi&quot;,...} line per result and {&quot;event&quot;:&quot;finished&quot;,&quot;more&quot;}. --reply answers the request with the bytes of FILE (- for standard input) instead of the network.</source>
        <translation>Ищет TEXT через службу поиска PROVIDER в области (юг, запад, север, восток); печатает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;}, по строке {&quot;event&quot;:&quot;poi&quot;,...} на каждый результат и {&quot;event&quot;:&quot;finished&quot;,&quot;more&quot;}. С --reply на запрос отвечают байты файла FILE (- — стандартный ввод), а не сеть.</translation>
    </message>
    <message>
        <source>Asks the listeners; their signals answer: {&quot;event&quot;:&quot;playing&quot;,&quot;listener&quot;,&quot;tune&quot;:{...}}, {&quot;event&quot;:&quot;stopped&quot;,&quot;listener&quot;}.</source>
        <translation>Опрашивает модули мелодий; отвечают их сигналы: {&quot;event&quot;:&quot;playing&quot;,&quot;listener&quot;,&quot;tune&quot;:{...}}, {&quot;event&quot;:&quot;stopped&quot;,&quot;listener&quot;}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;tune&quot;,&quot;listener&quot;,&quot;tune&quot;:{...}}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;tune&quot;,&quot;listener&quot;,&quot;tune&quot;:{...}}.</translation>
    </message>
    <message>
        <source>Answers {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} or {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, then {&quot;event&quot;:&quot;tuneInfo&quot;,&quot;artist&quot;,&quot;album&quot;,&quot;track&quot;,&quot;info&quot;}.</source>
        <translation>Отвечает {&quot;event&quot;:&quot;request&quot;,&quot;url&quot;} или {&quot;event&quot;:&quot;result&quot;,&quot;value&quot;:false}, затем {&quot;event&quot;:&quot;tuneInfo&quot;,&quot;artist&quot;,&quot;album&quot;,&quot;track&quot;,&quot;info&quot;}.</translation>
    </message>
    <message>
        <source>Runs the tune listeners (all that are loaded, or those named) for N seconds (0, the default: until interrupted) and prints {&quot;event&quot;:&quot;playing&quot;,&quot;listener&quot;,&quot;tune&quot;:{...}} and {&quot;event&quot;:&quot;stopped&quot;,&quot;listener&quot;} as they signal; with --info also {&quot;event&quot;:&quot;tuneInfo&quot;,...} for each tune, answered from FILE (- for standard input) when --reply is given. Which listeners run, a file that does not exist yet and a missing session bus are told on standard error.</source>
        <translation>Запускает модули мелодий (все загруженные или названные) на N секунд (0, по умолчанию, — пока не прервут) и печатает {&quot;event&quot;:&quot;playing&quot;,&quot;listener&quot;,&quot;tune&quot;:{...}} и {&quot;event&quot;:&quot;stopped&quot;,&quot;listener&quot;}, когда они сообщают; с --info ещё и {&quot;event&quot;:&quot;tuneInfo&quot;,...} для каждой мелодии, а с --reply ответ берётся из файла FILE (- — стандартный ввод). Какие модули работают, что файла ещё нет и что сеансовой шины нет, сообщается в стандартный поток ошибок.</translation>
    </message>
    <message>
        <source>the command did what it was asked.</source>
        <translation>команда сделала то, что от неё просили.</translation>
    </message>
    <message>
        <source>the command ran but something failed: an error event in &quot;run&quot;, a tile the source has no URL for, a request that failed, a file that cannot be read.</source>
        <translation>команда выполнилась, но что-то не удалось: событие error в &quot;run&quot;, тайл, для которого у источника нет адреса, неудачный запрос, файл, который нельзя прочитать.</translation>
    </message>
    <message>
        <source>usage error: an unknown command or option, a missing or malformed value, no plug-ins found.</source>
        <translation>ошибка вызова: неизвестная команда или параметр, пропущенное или неверное значение, не найдено ни одного модуля.</translation>
    </message>
    <message numerus="yes">
        <source>%n command(s) failed; the error events on standard output tell which and why</source>
        <translation>
            <numerusform>не удалась %n команда; какая и почему — скажут события error в стандартном выводе</numerusform>
            <numerusform>не удались %n команды; какие и почему — скажут события error в стандартном выводе</numerusform>
            <numerusform>не удалось %n команд; какие и почему — скажут события error в стандартном выводе</numerusform>
        </translation>
    </message>
    <message>
        <source>Plays the JSON commands of FILE, or of standard input when FILE is - or left out, one a line, and prints their event lines in the order things happen. A malformed line or a command that cannot be played gets an error event and the run goes on; the exit code is then 1.</source>
        <translation>Выполняет команды JSON из файла FILE или, если FILE — это - или он не указан, со стандартного ввода, по одной в строке, и печатает строки событий в том порядке, в каком всё происходит. На неверную строку или команду, которую нельзя выполнить, выводится событие error, и выполнение продолжается; код выхода тогда 1.</translation>
    </message>
    <message>
        <source>Prints a readable table of every plug-in&apos;s identity, then sample results of every feature, answered from recorded replies.</source>
        <translation>Печатает понятную таблицу со сведениями о каждом модуле, затем примеры результатов каждой функции, полученные из записанных ответов.</translation>
    </message>
    <message>
        <source>Exit codes:</source>
        <translation>Коды выхода:</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Команды:</translation>
    </message>
    <message>
        <source>Script commands, one JSON object a line of &quot;run&quot;; each answers with event lines, and a command that cannot be played answers {&quot;event&quot;:&quot;error&quot;,&quot;line&quot;,&quot;message&quot;}:</source>
        <translation>Команды сценариев — по одному объекту JSON в строке для &quot;run&quot;; каждая отвечает строками событий, а команда, которую нельзя выполнить, отвечает {&quot;event&quot;:&quot;error&quot;,&quot;line&quot;,&quot;message&quot;}:</translation>
    </message>
    <message>
        <source>&quot;seltra-host help COMMAND&quot; or &quot;seltra-host COMMAND --help&quot; tells about one command.</source>
        <translation>&quot;seltra-host help COMMAND&quot; или &quot;seltra-host COMMAND --help&quot; рассказывает об одной команде.</translation>
    </message>
    <message>
        <source>Usage: seltra-host [options] </source>
        <translation>Запуск: seltra-host [параметры] </translation>
    </message>
    <message>
        <source>In a script of &quot;run&quot;:</source>
        <translation>В сценарии для &quot;run&quot;:</translation>
    </message>
    <message>
        <source>true or false</source>
        <translation>true или false</translation>
    </message>
    <message>
        <source>a whole number</source>
        <translation>целое число</translation>
    </message>
    <message>
        <source>a whole number of 0 or more</source>
        <translation>целое число не меньше 0</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>число</translation>
    </message>
    <message>
        <source>a value of type %1, which the command line cannot give</source>
        <translation>значение типа %1, которое нельзя задать в командной строке</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;; &quot;seltra-host --help&quot; lists the commands</source>
        <translation>неизвестная команда &quot;%1&quot;; список команд — &quot;seltra-host --help&quot;</translation>
    </message>
    <message>
        <source>takes one script file at most, or - for standard input</source>
        <translation>принимает не больше одного файла сценария или - для стандартного ввода</translation>
    </message>
    <message>
        <source>cannot read %1: it is a folder</source>
        <translation>не удаётся прочитать %1: это папка</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>стандартный ввод</translation>
    </message>
    <message>
        <source>takes no arguments</source>
        <translation>не принимает аргументов</translation>
    </message>
    <message>
        <source>Loads the Seltra plug-ins, runs their lifecycle and plays the host&apos;s features: one-shot commands print JSON lines on standard output, &quot;run&quot; plays a script of JSON commands.</source>
        <translation>Загружает модули Seltra, проводит их через жизненный цикл и воспроизводит функции основной программы: разовые команды печатают строки JSON в стандартный вывод, &quot;run&quot; выполняет сценарий из команд JSON.</translation>
    </message>
    <message>
        <source>The folder of the plug-in libraries (default: %1).</source>
        <translation>Папка библиотек модулей (по умолчанию: %1).</translation>
    </message>
    <message>
        <source>The options file (default: %1). It is written after every change a command makes; commands that only read leave none behind.</source>
        <translation>Файл настроек (по умолчанию: %1). Он записывается после каждого изменения, сделанного командой; команды, которые только читают, его не создают.</translation>
    </message>
    <message>
        <source>The default locale, set before the plug-ins load (ru_RU, de_DE, C, ...).</source>
        <translation>Язык и региональные настройки по умолчанию, задаются до загрузки модулей (ru_RU, de_DE, C, ...).</translation>
    </message>
    <message>
        <source>Sets an option for this run only, never written to the options file; the value is read as the type of the option&apos;s default (a number stays a number). Repeatable.</source>
        <translation>Задаёт настройку только на этот запуск, в файл настроек она не записывается; значение читается как значение того же типа, что и значение по умолчанию (число остаётся числом). Можно указывать несколько раз.</translation>
    </message>
    <message>
        <source>The proxy of every request: host:port, http://host:port or socks5://host:port (default: the one of the options, else the system&apos;s).</source>
        <translation>Прокси для всех запросов: host:port, http://host:port или socks5://host:port (по умолчанию — прокси из настроек, а если его нет, то системный).</translation>
    </message>
    <message>
        <source>Shows the log of the host and the plug-ins (the seltra.* logging categories) on standard error.</source>
        <translation>Выводит журнал основной программы и модулей (категории журнала seltra.*) в стандартный поток ошибок.</translation>
    </message>
    <message>
        <source>Shows this help; &quot;help COMMAND&quot; or &quot;COMMAND --help&quot; shows one command&apos;s.</source>
        <translation>Показывает эту справку; &quot;help COMMAND&quot; или &quot;COMMAND --help&quot; — справку по одной команде.</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>Показывает версию.</translation>
    </message>
    <message>
        <source>One of the commands below.</source>
        <translation>Одна из команд ниже.</translation>
    </message>
    <message>
        <source>The command&apos;s own.</source>
        <translation>Аргументы самой команды.</translation>
    </message>
    <message>
        <source>&quot;seltra-host --help&quot; lists the options.</source>
        <translation>Список параметров — &quot;seltra-host --help&quot;.</translation>
    </message>
    <message>
        <source>no command given; &quot;seltra-host --help&quot; lists the commands</source>
        <translation>команда не указана; список команд — &quot;seltra-host --help&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a command of scripts: give it to &quot;seltra-host run&quot; as {&quot;cmd&quot;:&quot;%1&quot;,...}; &quot;seltra-host help %1&quot; tells its members</source>
        <translation>&quot;%1&quot; — команда сценариев: передайте её в &quot;seltra-host run&quot; как {&quot;cmd&quot;:&quot;%1&quot;,...}; её поля описывает &quot;seltra-host help %1&quot;</translation>
    </message>
    <message>
        <source>--option %1: expected KEY=VALUE, for example --option map.source.google.version.map=170</source>
        <translation>--option %1: ожидается KEY=VALUE, например --option map.source.google.version.map=170</translation>
    </message>
    <message>
        <source>no plug-ins found in %1; give the folder of the plug-in libraries with --plugins DIR</source>
        <translation>в %1 не найдено ни одного модуля; укажите папку библиотек модулей через --plugins DIR</translation>
    </message>
    <message>
        <source>--option %1: %2 takes %3, like its default %4</source>
        <translation>--option %1: %2 принимает %3, как и его значение по умолчанию %4</translation>
    </message>
    <message>
        <source>the proxy of the options is not used: %1</source>
        <translation>прокси из настроек не используется: %1</translation>
    </message>
    <message numerus="yes">
        <source>Plug-ins loaded: %n</source>
        <translation>
            <numerusform>Загружен %n модуль</numerusform>
            <numerusform>Загружено %n модуля</numerusform>
            <numerusform>Загружено %n модулей</numerusform>
        </translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>UUID</source>
        <translation>UUID</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Порядок</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Place and street imagery, location selection</source>
        <translation>Фотографии мест и просмотр улиц, выбор места на карте</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>отказано</translation>
    </message>
    <message>
        <source>%1 places</source>
        <translation>Места по данным %1</translation>
    </message>
    <message>
        <source>places around Red Square, keyword &quot;%1&quot;</source>
        <translation>места около Красной площади, ключевое слово «%1»</translation>
    </message>
    <message>
        <source>photo %1 wide</source>
        <translation>фото шириной %1</translation>
    </message>
    <message>
        <source>image %1</source>
        <translation>изображение %1</translation>
    </message>
    <message>
        <source>%1 street view</source>
        <translation>Просмотр улиц через %1</translation>
    </message>
    <message>
        <source>%1x%2 at the Eiffel Tower, heading %3, fov %4, pitch %5</source>
        <translation>%1x%2 у Эйфелевой башни, направление %3, угол обзора %4, наклон %5</translation>
    </message>
    <message>
        <source>Location selection on a %1x%2 view</source>
        <translation>Выбор места на видимой области карты %1x%2</translation>
    </message>
    <message>
        <source>select: started</source>
        <translation>выбор: начат</translation>
    </message>
    <message>
        <source>select: refused</source>
        <translation>выбор: отклонён</translation>
    </message>
    <message>
        <source>pointer at (%1, %2), upper arm: %3</source>
        <translation>указатель в точке (%1, %2), верхний луч: %3</translation>
    </message>
    <message>
        <source>pointer at (%1, %2), lower arm: %3</source>
        <translation>указатель в точке (%1, %2), нижний луч: %3</translation>
    </message>
    <message>
        <source>pointer at (%1, %2), left arm: %3</source>
        <translation>указатель в точке (%1, %2), левый луч: %3</translation>
    </message>
    <message>
        <source>pointer at (%1, %2), right arm: %3</source>
        <translation>указатель в точке (%1, %2), правый луч: %3</translation>
    </message>
    <message>
        <source>left click at %1, %2: %3, selected %4, %5</source>
        <translation>щелчок левой кнопкой в точке %1, %2: %3, выбрано место %4, %5</translation>
    </message>
    <message>
        <source>no signal</source>
        <translation>сигнала нет</translation>
    </message>
    <message numerus="yes">
        <source>Map sources: %n; tile URLs at zoom %1, column %2, row %3</source>
        <translation>
            <numerusform>%n источник карт; адреса тайлов на масштабе %1, столбец %2, строка %3</numerusform>
            <numerusform>%n источника карт; адреса тайлов на масштабе %1, столбец %2, строка %3</numerusform>
            <numerusform>%n источников карт; адреса тайлов на масштабе %1, столбец %2, строка %3</numerusform>
        </translation>
    </message>
    <message>
        <source>Map search: one search a provider in south %1, west %2, north %3, east %4, answered from recorded replies</source>
        <translation>Поиск на карте: по одному запросу к каждой службе поиска в области юг %1, запад %2, север %3, восток %4, с записанными заранее ответами</translation>
    </message>
    <message>
        <source>User tune: listeners, a tune read from a sample file and its tune information from a recorded answer</source>
        <translation>Мелодия пользователя: модули мелодий, мелодия из файла-образца и сведения о ней из записанного ответа</translation>
    </message>
    <message>
        <source>listener %1: polled by the host</source>
        <translation>модуль мелодий %1: опрашивается основной программой</translation>
    </message>
    <message>
        <source>listener %1: signals changes itself</source>
        <translation>модуль мелодий %1: сам сообщает об изменениях</translation>
    </message>
    <message>
        <source>title</source>
        <translation>название</translation>
    </message>
    <message>
        <source>artist</source>
        <translation>исполнитель</translation>
    </message>
    <message>
        <source>album</source>
        <translation>альбом</translation>
    </message>
    <message>
        <source>track</source>
        <translation>дорожка</translation>
    </message>
    <message>
        <source>length</source>
        <translation>длительность</translation>
    </message>
    <message>
        <source>File tune, plain text (the sample %1):</source>
        <translation>Мелодия из файла, простой текст (образец %1):</translation>
    </message>
    <message>
        <source>%1, about this track (answered from %2):</source>
        <translation>%1: сведения об этой композиции (ответ из файла %2):</translation>
    </message>
    <message>
        <source>--count needs a value</source>
        <translation>после --count нужно значение</translation>
    </message>
    <message>
        <source>--count needs a number of 0 or more</source>
        <translation>после --count нужно число не меньше 0</translation>
    </message>
    <message>
        <source>expected SOURCE MODE ZOOM X Y [--count N]; &quot;seltra-host help tile&quot; tells more</source>
        <translation>ожидается SOURCE MODE ZOOM X Y [--count N]; подробнее — &quot;seltra-host help tile&quot;</translation>
    </message>
    <message>
        <source>MODE, ZOOM, X and Y must be whole numbers</source>
        <translation>MODE, ZOOM, X и Y должны быть целыми числами</translation>
    </message>
    <message>
        <source>MODE must lie from -128 to 127, ZOOM from 0 to 65535, X and Y within 32 bits</source>
        <translation>MODE должен быть от -128 до 127, ZOOM — от 0 до 65535, X и Y — умещаться в 32 бита</translation>
    </message>
    <message>
        <source>no map source &quot;%1&quot;; the sources loaded are: %2</source>
        <translation>нет источника карт &quot;%1&quot;; загружены источники: %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>map source &quot;%1&quot; has no mode %2; its modes are %3</source>
        <translation>у источника карт &quot;%1&quot; нет режима %2; его режимы: %3</translation>
    </message>
    <message>
        <source>zoom %1 is outside mode %2 (%3) of map source &quot;%4&quot;, which goes from %5 to %6</source>
        <translation>масштаб %1 вне диапазона режима %2 (%3) источника карт &quot;%4&quot;: от %5 до %6</translation>
    </message>
    <message>
        <source>map source &quot;%1&quot; gives no URL for this tile</source>
        <translation>источник карт &quot;%1&quot; не даёт адреса для этого тайла</translation>
    </message>
    <message>
        <source>--format is plain or xml</source>
        <translation>--format может быть plain или xml</translation>
    </message>
    <message>
        <source>--seconds needs a number from 0 to %1</source>
        <translation>после --seconds нужно число от 0 до %1</translation>
    </message>
    <message>
        <source>unknown argument &quot;%1&quot;; expected %2</source>
        <translation>неизвестный аргумент &quot;%1&quot;; ожидается %2</translation>
    </message>
    <message>
        <source>no tune listener &quot;%1&quot; is loaded</source>
        <translation>модуль мелодий &quot;%1&quot; не загружен</translation>
    </message>
    <message>
        <source>no tune listener to run: the plug-ins folder holds none of those asked for</source>
        <translation>запускать нечего: в папке модулей нет ни одного из запрошенных модулей мелодий</translation>
    </message>
    <message>
        <source>listening with %1</source>
        <translation>слушаем через %1</translation>
    </message>
    <message>
        <source>the file listener has no file to read; give one with --file PATH</source>
        <translation>модулю мелодий из файла нечего читать; укажите файл через --file PATH</translation>
    </message>
    <message>
        <source>%1 does not exist (yet); the file listener reads it once it does</source>
        <translation>%1 (пока) нет; модуль мелодий из файла прочитает его, как только он появится</translation>
    </message>
    <message>
        <source>no session bus (%1); the mpris listener hears no player</source>
        <translation>нет сеансовой шины (%1); модуль mpris не услышит ни одного плеера</translation>
    </message>
    <message>
        <source>the request failed: %1</source>
        <translation>запрос не удался: %1</translation>
    </message>
    <message>
        <source>Opens the map window: the map, its sources, search and options; the exit code is 0 when it is closed. --replies answers the requests of search, imagery and track information from the recording in DIR (its index replies.json) and sends none of them; tiles are still fetched.</source>
        <translation>Открывает окно карты: карту, её источники, поиск и настройки; код выхода — 0, когда окно закрыто. --replies отвечает на запросы поиска, снимков и сведений о композиции из записи в DIR (её индекс — replies.json) и не отправляет ни одного из них; тайлы по-прежнему загружаются.</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;; &quot;seltra-host window --help&quot; tells the arguments</source>
        <translation>неожиданный аргумент «%1»; аргументы описывает «seltra-host window --help»</translation>
    </message>
    <message>
        <source>--replies %1: %2</source>
        <translation>--replies %1: %2</translation>
    </message>
</context>
</TS>
