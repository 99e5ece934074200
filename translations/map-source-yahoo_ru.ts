<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceYahoo</name>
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
        <translation>Спутник</translation>
    </message>
    <message>
        <source>Yahoo! map source</source>
        <translation>Источник карт Yahoo!</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Yahoo! as map source</source>
        <translation>Позволяет модулю «Карта» использовать Yahoo! как источник карт</translation>
    </message>
    <message>
        <source>Yahoo!</source>
        <translation>Yahoo!</translation>
    </message>
</context>
</TS>
