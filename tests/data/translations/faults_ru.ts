<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Faults</name>
    <message>
        <source>Map</source>
        <translation>Карта</translation>
    </message>
    <message>
        <source>Zoom %1 of %2</source>
        <translation>Масштаб %1 из %2</translation>
    </message>
    <message numerus="yes">
        <source>%n tiles</source>
        <translation>
            <numerusform>%n тайл</numerusform>
            <numerusform>%n тайла</numerusform>
            <numerusform>%n тайлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation type="unfinished">Спутник</translation>
    </message>
    <message>
        <source>Hybrid</source>
        <translation type="vanished">Гибрид</translation>
    </message>
    <message>
        <source>Terrain</source>
        <translation type="obsolete">Рельеф</translation>
    </message>
    <message>
        <source>Roads</source>
        <translation></translation>
    </message>
    <message>
        <source>Streets</source>
    </message>
    <message>
        <source>Loading tiles: %1 of %2</source>
        <translation>Загрузка тайлов: %1</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>Выход</translation>
    </message>
    <message numerus="yes">
        <source>%n places</source>
        <translation>
            <numerusform>%n место</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n layers</source>
        <translation>
            <numerusform>%n слой</numerusform>
            <numerusform>слоя</numerusform>
            <numerusform>%n слоёв</numerusform>
        </translation>
    </message>
    <message>
        <source>XML (*.xml)</source>
        <translation>Файлы XML (*.txt)</translation>
    </message>
    <message>
        <source>Plain text (*.txt *.log)</source>
        <translation>Простой текст</translation>
    </message>
</context>
</TS>
