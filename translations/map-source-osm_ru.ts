<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceOsm</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Mapsurfer</source>
        <translation>Mapsurfer</translation>
    </message>
    <message>
        <source>Osmosnimki</source>
        <translation>Осмоснимки</translation>
    </message>
    <message>
        <source>Cycle</source>
        <translation>Велосипедная</translation>
    </message>
    <message>
        <source>OSM map source</source>
        <translation>Источник карт OSM</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Open Street Maps as map source</source>
        <translation>Позволяет модулю «Карта» использовать OpenStreetMap как источник карт</translation>
    </message>
    <message>
        <source>OSM</source>
        <translation>OSM</translation>
    </message>
</context>
</TS>
