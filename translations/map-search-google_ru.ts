<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MapSearchProviderGoogle</name>
    <message>
        <source>Map Search Provider Google</source>
        <translation>Поиск на карте через Google</translation>
    </message>
    <message>
        <source>Allows to use Google as a map search provider</source>
        <translation>Позволяет искать места на карте через Google</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
</context>
</TS>
