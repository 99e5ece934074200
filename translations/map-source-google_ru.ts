<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceGoogle</name>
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
        <source>Landscape</source>
        <translation>Рельеф</translation>
    </message>
    <message>
        <source>Google map source</source>
        <translation>Источник карт Google</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Google as map source</source>
        <translation>Позволяет модулю «Карта» использовать Google как источник карт</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
</context>
<context>
    <name>SettingsGoogle</name>
    <message>
        <source>Google options</source>
        <translation>Настройки Google</translation>
    </message>
    <message>
        <source>Satellite photo version</source>
        <translation>Версия спутниковых снимков</translation>
    </message>
    <message>
        <source>Map version</source>
        <translation>Версия карты</translation>
    </message>
    <message>
        <source>Terrain version</source>
        <translation>Версия рельефа</translation>
    </message>
    <message>
        <source>Terrain</source>
        <translation>Рельеф</translation>
    </message>
    <message>
        <source>Roads</source>
        <translation>Дороги</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
</TS>
