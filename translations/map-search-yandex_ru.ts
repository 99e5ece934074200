<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSearchProviderYandex</name>
    <message>
        <source>Map Search Provider Yandex</source>
        <translation>Поиск на карте через Яндекс</translation>
    </message>
    <message>
        <source>Allows to use Yandex as a map search provider</source>
        <translation>Позволяет искать места на карте через Яндекс</translation>
    </message>
    <message>
        <source>Yandex</source>
        <translation>Яндекс</translation>
    </message>
</context>
</TS>
