<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::cat::CatClient</name>
        <message>
            <source>CAT: cannot open %1: %2</source>
            <translation>CAT: cannot open %1: %2</translation>
        </message>
        <message>
            <source>PTT: cannot open %1: %2</source>
            <translation>PTT: cannot open %1: %2</translation>
        </message>
        <message>
            <source>CAT rigctld: invalid port %1</source>
            <translation>CAT rigctld: invalid port %1</translation>
        </message>
        <message>
            <source>CAT serial: %1</source>
            <translation>CAT serial: %1</translation>
        </message>
        <message>
            <source>PTT serial: %1</source>
            <translation>PTT serial: %1</translation>
        </message>
        <message>
            <source>CAT rigctld: %1</source>
            <translation>CAT rigctld: %1</translation>
        </message>
        <message>
            <source>CAT: no response from transceiver</source>
            <translation>CAT: no response from transceiver</translation>
        </message>
        <message>
            <source>CAT: command rejected by transceiver</source>
            <translation>CAT: command rejected by transceiver</translation>
        </message>
    </context>
</TS>
