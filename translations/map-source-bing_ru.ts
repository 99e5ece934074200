<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceBing</name>
    <message>
        <source>Roads</source>
        <translation>Дороги</translation>
    </message>
    <message>
        <source>Hybrid</source>
        <translation>Гибрид</translation>
    </message>
    <message>
        <source>Aerial</source>
        <translation>Аэрофотосъёмка</translation>
    </message>
    <message>
        <source>Bing map source</source>
        <translation>Источник карт Bing</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Microsoft&apos;s Bing service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис Bing от Microsoft как источник карт</translation>
    </message>
    <message>
        <source>Bing</source>
        <translation>Bing</translation>
    </message>
</context>
</TS>
