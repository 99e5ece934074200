<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TuneListenerFile</name>
    <message>
        <source>Tune Listener File</source>
        <translation>Мелодия из файла</translation>
    </message>
    <message>
        <source>Allow User Tune plugin to obtain currently playing tune information from a file on the disk</source>
        <translation>Позволяет модулю «Мелодия пользователя» узнавать, что играет сейчас, из файла на диске</translation>
    </message>
</context>
<context>
    <name>TuneListenerFileOptions</name>
    <message>
        <source>File tune listener options</source>
        <translation>Настройки мелодии из файла</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Путь к файлу</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>File format</source>
        <translation>Формат файла</translation>
    </message>
    <message>
        <source>Plain text</source>
        <translation>Простой текст</translation>
    </message>
    <message>
        <source>XML</source>
        <translation>XML</translation>
    </message>
    <message>
        <source>XML (*.xml)</source>
        <translation>Файлы XML (*.xml)</translation>
    </message>
    <message>
        <source>Plain text (*.txt *.log)</source>
        <translation>Простой текст (*.txt *.log)</translation>
    </message>
    <message>
        <source>Please, select file to read</source>
        <translation>Выберите файл для чтения</translation>
    </message>
</context>
</TS>
