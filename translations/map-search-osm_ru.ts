<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSearchProviderOsm</name>
    <message>
        <source>Map Search Provider OSM</source>
        <translation>Поиск на карте через OSM</translation>
    </message>
    <message>
        <source>Allows to use OSM as a map search provider</source>
        <translation>Позволяет искать места на карте через OSM</translation>
    </message>
    <message>
        <source>OSM</source>
        <translation>OSM</translation>
    </message>
</context>
</TS>
