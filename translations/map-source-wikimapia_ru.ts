<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceWiki</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Wikimapia map source</source>
        <translation>Источник карт Викимапия</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Wikimapia as map source</source>
        <translation>Позволяет модулю «Карта» использовать Викимапию как источник карт</translation>
    </message>
    <message>
        <source>Wikimapia</source>
        <translation>Викимапия</translation>
    </message>
</context>
</TS>
