<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceEsri</name>
    <message>
        <source>Topo</source>
        <translation>Топографическая</translation>
    </message>
    <message>
        <source>Hybrid</source>
        <translation>Гибрид</translation>
    </message>
    <message>
        <source>Imagery</source>
        <translation>Снимки</translation>
    </message>
    <message>
        <source>Streets</source>
        <translation>Улицы</translation>
    </message>
    <message>
        <source>Esri map source</source>
        <translation>Источник карт Esri</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Esri service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис Esri как источник карт</translation>
    </message>
    <message>
        <source>Esri</source>
        <translation>Esri</translation>
    </message>
</context>
</TS>
