<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceNavitel</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Navitel map source</source>
        <translation>Источник карт Навител</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Navitel as map source</source>
        <translation>Позволяет модулю «Карта» использовать Навител как источник карт</translation>
    </message>
    <message>
        <source>Navitel</source>
        <translation>Навител</translation>
    </message>
</context>
</TS>
