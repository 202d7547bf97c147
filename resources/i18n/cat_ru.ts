<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::cat::CatClient</name>
    <message>
        <source>CAT: cannot open %1: %2</source>
        <translation>CAT: не удалось открыть %1: %2</translation>
    </message>
    <message>
        <source>PTT: cannot open %1: %2</source>
        <translation>PTT: не удалось открыть %1: %2</translation>
    </message>
    <message>
        <source>CAT rigctld: invalid port %1</source>
        <translation>CAT rigctld: недопустимый порт %1</translation>
    </message>
    <message>
        <source>CAT serial: %1</source>
        <translation>CAT, последовательный порт: %1</translation>
    </message>
    <message>
        <source>PTT serial: %1</source>
        <translation>PTT, последовательный порт: %1</translation>
    </message>
    <message>
        <source>CAT rigctld: %1</source>
        <translation>CAT rigctld: %1</translation>
    </message>
    <message>
        <source>CAT: no response from transceiver</source>
        <translation>CAT: трансивер не отвечает</translation>
    </message>
    <message>
        <source>CAT: command rejected by transceiver</source>
        <translation>CAT: трансивер отклонил команду</translation>
    </message>
</context>
</TS>
