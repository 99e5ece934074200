<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PlaceViewProviderGoogle</name>
    <message>
        <source>View photos of places From Google</source>
        <translation>Фотографии мест от Google</translation>
    </message>
    <message>
        <source>Allows View photos of places From Google</source>
        <translation>Позволяет смотреть фотографии мест от Google</translation>
    </message>
    <message>
        <source>Google API Key</source>
        <translation>Ключ API Google</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
</context>
<context>
    <name>SettingsGoogleProvider</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Temp Key</source>
        <translation>Временный ключ</translation>
    </message>
    <message>
        <source>Temporary Key</source>
        <translation>Временный ключ</translation>
    </message>
    <message>
        <source>User Key</source>
        <translation>Свой ключ</translation>
    </message>
    <message>
        <source>About Google Api Key</source>
        <translation>О ключе API Google</translation>
    </message>
    <message>
        <source>Key -&lt;a  href=&apos;%1&apos;&gt;key API&lt;/a&gt; your application.&lt;br&gt;This key is used to identify the application in the management of quotas.&lt;br&gt;To create the project and get the API key, use console API.</source>
        <translation>Ключ — &lt;a  href=&apos;%1&apos;&gt;ключ API&lt;/a&gt; вашего приложения.&lt;br&gt;По этому ключу приложение опознаётся при учёте квот.&lt;br&gt;Чтобы создать проект и получить ключ API, воспользуйтесь консолью API.</translation>
    </message>
</context>
</TS>
