<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSource2Gis</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>2GIS map source</source>
        <translation>Источник карт 2ГИС</translation>
    </message>
    <message>
        <source>Allows Map plugin to use 2GIS service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис 2ГИС как источник карт</translation>
    </message>
    <message>
        <source>2GIS</source>
        <translation>2ГИС</translation>
    </message>
</context>
</TS>
