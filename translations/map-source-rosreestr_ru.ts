<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceRosreestr</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Rosreestr map source</source>
        <translation>Источник карт Росреестра</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Rosreestr service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис Росреестра как источник карт</translation>
    </message>
    <message>
        <source>Rosreestr</source>
        <translation>Росреестр</translation>
    </message>
</context>
</TS>
