<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceMegafon</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>MegaFon Navigator map source</source>
        <translation>Источник карт МегаФон Навигатор</translation>
    </message>
    <message>
        <source>Allows Map plugin to use MegaFon Navigator as map source</source>
        <translation>Позволяет модулю «Карта» использовать МегаФон Навигатор как источник карт</translation>
    </message>
    <message>
        <source>MegaFon</source>
        <translation>МегаФон</translation>
    </message>
</context>
</TS>
