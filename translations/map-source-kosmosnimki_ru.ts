<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceKosmosnimki</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Hybrid</source>
        <translation>Гибрид</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Снимки</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Рельеф</translation>
    </message>
    <message>
        <source>Kosmosnimki map source</source>
        <translation>Источник карт Космоснимки</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Kosmosnimki as map source</source>
        <translation>Позволяет модулю «Карта» использовать Космоснимки как источник карт</translation>
    </message>
    <message>
        <source>Kosmosnimki</source>
        <translation>Космоснимки</translation>
    </message>
</context>
</TS>
