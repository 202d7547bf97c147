<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AppController</name>
    <message>
        <source>AUTO QSO: invalid callsign %1</source>
        <translation>АВТО QSO: неверный позывной %1</translation>
    </message>
    <message>
        <source>AUTO QSO: transmission failed</source>
        <translation>АВТО QSO: передача не удалась</translation>
    </message>
</context>
</TS>
