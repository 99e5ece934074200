<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceRuMap</name>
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
        <source>RuMap map source</source>
        <translation>Источник карт RuMap</translation>
    </message>
    <message>
        <source>Allows Map plugin to use RuMap (Geocentre-Consulting) as map source</source>
        <translation>Позволяет модулю «Карта» использовать RuMap («Геоцентр-Консалтинг») как источник карт</translation>
    </message>
    <message>
        <source>RuMap</source>
        <translation>RuMap</translation>
    </message>
</context>
</TS>
