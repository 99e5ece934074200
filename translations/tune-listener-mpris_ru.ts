<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TuneListenerMpris</name>
    <message>
        <source>Tune Listener MPRIS</source>
        <translation>Мелодия из плееров MPRIS</translation>
    </message>
    <message>
        <source>Allow User Tune plugin to obtain currently playing tune information from MPRIS-compatible players</source>
        <translation>Позволяет модулю «Мелодия пользователя» узнавать, что играет сейчас, у плееров с поддержкой MPRIS</translation>
    </message>
</context>
</TS>
