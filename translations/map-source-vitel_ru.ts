<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceViTel</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Vi-Tel map source</source>
        <translation>Источник карт Ви-Тел</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Vi-Tel service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис Ви-Тел как источник карт</translation>
    </message>
    <message>
        <source>Vi-Tel</source>
        <translation>Ви-Тел</translation>
    </message>
</context>
</TS>
