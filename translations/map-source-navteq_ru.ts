<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceNavteq</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Developers&apos;</source>
        <translation>Для разработчиков</translation>
    </message>
    <message>
        <source>Mapquest</source>
        <translation>MapQuest</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Спутник</translation>
    </message>
    <message>
        <source>Navteq map source</source>
        <translation>Источник карт Navteq</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Navteq service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис Navteq как источник карт</translation>
    </message>
    <message>
        <source>Navteq</source>
        <translation>Navteq</translation>
    </message>
</context>
</TS>
