<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
        <source>The street view service&apos;s answer is not a picture.</source>
        <translation>Ответ службы просмотра улиц — не изображение.</translation>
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
        <source>The photo&apos;s answer is not a picture.</source>
        <translation>В ответ на запрос фотографии пришло не изображение.</translation>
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
    <message numerus="yes">
        <source>, %n failed: %1</source>
        <translation>
            <numerusform>, %n тайл не загружен: %1</numerusform>
            <numerusform>, %n тайла не загружены: %1</numerusform>
            <numerusform>, %n тайлов не загружено: %1</numerusform>
        </translation>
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
        <source>The image is larger than %1 pixels a side and is not shown.</source>
        <translation>Сторона изображения больше %1 пикселей, оно не показывается.</translation>
    </message>
    <message>
        <source>The image could not be shown: %1</source>
        <translation>Не удалось показать изображение: %1</translation>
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
        <source>Location</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Imagery</source>
        <translation>Снимки</translation>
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
    <name>TileLoader</name>
    <message>
        <source>The source has no such tile</source>
        <translation>У источника нет такого тайла</translation>
    </message>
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
        <source>The server did not answer in time</source>
        <translation>Сервер не ответил вовремя</translation>
    </message>
    <message>
        <source>The tile is not an image</source>
        <translation>Тайл — не изображение</translation>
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
</context>
</TS>
