<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapLocationSelector</name>
    <message>
        <source>Map location selector</source>
        <translation>Выбор места на карте</translation>
    </message>
    <message>
        <source>Allows other plugins to select a location on the Map</source>
        <translation>Позволяет другим модулям выбирать место на карте</translation>
    </message>
</context>
</TS>
