<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceProGorod</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Pro-gorod map source</source>
        <translation>Источник карт Прогород</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Pro-gorod as map source</source>
        <translation>Позволяет модулю «Карта» использовать Прогород как источник карт</translation>
    </message>
    <message>
        <source>Pro-gorod</source>
        <translation>Прогород</translation>
    </message>
</context>
</TS>
