<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TuneInfoRequesterLastFm</name>
    <message>
        <source>Tune Data Requester last.fm</source>
        <translation>Сведения о музыке с last.fm</translation>
    </message>
    <message>
        <source>Allows Tune plugin to request tune data from last.fm service</source>
        <translation>Позволяет модулю «Мелодия пользователя» запрашивать сведения о музыке у сервиса last.fm</translation>
    </message>
    <message>
        <source>last.fm</source>
        <translation>last.fm</translation>
    </message>
</context>
<context>
    <name>TuneInfoRequesterLastFmOptions</name>
    <message>
        <source>last.fm options</source>
        <translation>Настройки last.fm</translation>
    </message>
    <message>
        <source>last.fm</source>
        <translation>last.fm</translation>
    </message>
    <message>
        <source>Image size</source>
        <translation>Размер изображения</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Маленький</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средний</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Большой</translation>
    </message>
    <message>
        <source>Extra large</source>
        <translation>Очень большой</translation>
    </message>
    <message>
        <source>Mega</source>
        <translation>Огромный</translation>
    </message>
    <message>
        <source>Automatically correct misspelled requests</source>
        <translation>Автоматически исправлять опечатки в запросах</translation>
    </message>
</context>
</TS>
