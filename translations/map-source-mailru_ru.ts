<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSourceMailRu</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Спутник</translation>
    </message>
    <message>
        <source>Mail.ru map source</source>
        <translation>Источник карт Mail.ru</translation>
    </message>
    <message>
        <source>Allows Map plugin to use Mail.ru maps service as map source</source>
        <translation>Позволяет модулю «Карта» использовать сервис Карты@Mail.Ru как источник карт</translation>
    </message>
    <message>
        <source>Mail.ru</source>
        <translation>Mail.ru</translation>
    </message>
</context>
</TS>
