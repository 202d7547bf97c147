<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>FolderInUse</name>
    <message>
        <source>Already running</source>
        <translation>Already running</translation>
    </message>
    <message>
        <source>Another copy of the program is already running on the data folder %1. Only one copy may use a data folder; this one does not start.</source>
        <translation>Another copy of the program is already running on the data folder %1. Only one copy may use a data folder; this one does not start.</translation>
    </message>
</context>
</TS>
