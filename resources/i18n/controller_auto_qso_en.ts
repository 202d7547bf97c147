<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AppController</name>
        <message>
            <source>AUTO QSO: invalid callsign %1</source>
            <translation>AUTO QSO: invalid callsign %1</translation>
        </message>
        <message>
            <source>AUTO QSO: transmission failed</source>
            <translation>AUTO QSO: transmission failed</translation>
        </message>
    </context>
</TS>
