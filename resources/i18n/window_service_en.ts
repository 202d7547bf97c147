<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Changing the station is possible only by logging out and logging in again.</source>
        <translation>Changing the station is possible only by logging out and logging in again.</translation>
    </message>
    <message>
        <source>Unsent contacts of this period: %1 (after %2). After logging out they will not be sent to the server.</source>
        <translation>Unsent contacts of this period: %1 (after %2). After logging out they will not be sent to the server.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Server: connected</source>
        <translation>Server: connected</translation>
    </message>
    <message>
        <source>Server: offline</source>
        <translation>Server: offline</translation>
    </message>
    <message>
        <source>Server: error (%1)</source>
        <translation>Server: error (%1)</translation>
    </message>
    <message>
        <source>Server: another station — %1 unsent contacts will not be published.</source>
        <translation>Server: another station — %1 unsent contacts will not be published.</translation>
    </message>
</context>
</TS>
