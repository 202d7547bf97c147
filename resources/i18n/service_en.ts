<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::SrvClient</name>
        <message>
            <source>%1: retry in 2 s (%2)</source>
            <translation>%1: retry in 2 s (%2)</translation>
        </message>
        <message>
            <source>%1: application blocked</source>
            <translation>%1: application blocked</translation>
        </message>
        <message>
            <source>%1: error %2</source>
            <translation>%1: error %2</translation>
        </message>
        <message>
            <source>%1: stale 401 (token already refreshed)</source>
            <translation>%1: stale 401 (token already refreshed)</translation>
        </message>
        <message>
            <source>Server: outbox result sent</source>
            <translation>Server: outbox result sent</translation>
        </message>
    </context>
</TS>
