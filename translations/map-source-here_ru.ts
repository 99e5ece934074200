<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceOvi</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Hybrid</source>
        <translation>Гибрид</translation>
    </message>
    <message>
        <source>Terrain</source>
        <translation>Рельеф</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Спутник</translation>
    </message>
    <message>
        <source>HERE map source</source>
        <translation>Источник карт HERE</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Nokia&apos;s HERE service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис HERE от Nokia как источник карт</translation>
    </message>
    <message>
        <source>HERE</source>
        <translation>HERE</translation>
    </message>
</context>
</TS>
