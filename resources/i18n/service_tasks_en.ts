<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AppController</name>
        <message>
            <source>Server: task to %1 queued for TX</source>
            <translation>Server: task to %1 queued for TX</translation>
        </message>
        <message>
            <source>Server: station settings not applied</source>
            <translation>Server: station settings not applied</translation>
        </message>
        <message>
            <source>Server: station settings ignored (PTT is not CAT/TCI)</source>
            <translation>Server: station settings ignored (PTT is not CAT/TCI)</translation>
        </message>
        <message>
            <source>Server: station settings ignored (transceiver is not ready)</source>
            <translation>Server: station settings ignored (transceiver is not ready)</translation>
        </message>
        <message>
            <source>Server: station settings ignored (TX is active)</source>
            <translation>Server: station settings ignored (TX is active)</translation>
        </message>
        <message>
            <source>Server: invalid station settings</source>
            <translation>Server: invalid station settings</translation>
        </message>
        <message>
            <source>Server: station settings not applied (frequency outside the enabled bands)</source>
            <translation>Server: station settings not applied (frequency outside the enabled bands)</translation>
        </message>
        <message>
            <source>Server: power not applied (manage power is off)</source>
            <translation>Server: power not applied (manage power is off)</translation>
        </message>
        <message>
            <source>Server: station settings applied</source>
            <translation>Server: station settings applied</translation>
        </message>
    </context>
</TS>
