<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FolderInUse</name>
    <message>
        <source>Already running</source>
        <translation>Программа уже запущена</translation>
    </message>
    <message>
        <source>Another copy of the program is already running on the data folder %1. Only one copy may use a data folder; this one does not start.</source>
        <translation>С папкой данных %1 уже работает другая копия программы. Папкой данных может пользоваться только одна копия; эта копия не запускается.</translation>
    </message>
</context>
</TS>
