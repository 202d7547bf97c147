<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AppController</name>
        <message>
            <source>Server: message %1</source>
            <translation>Server: message %1</translation>
        </message>
        <message>
            <source>Server: presence not delivered</source>
            <translation>Server: presence not delivered</translation>
        </message>
        <message>
            <source>Server: auth error (%1)</source>
            <translation>Server: auth error (%1)</translation>
        </message>
        <message>
            <source>Server: session expired (%1)</source>
            <translation>Server: session expired (%1)</translation>
        </message>
        <message>
            <source>Server: station is unavailable — log out and log in again</source>
            <translation>Server: station is unavailable — log out and log in again</translation>
        </message>
        <message>
            <source>Server: session restored — publication window preserved</source>
            <translation>Server: session restored — publication window preserved</translation>
        </message>
        <message>
            <source>Server: application binding points to another station — log out to change</source>
            <translation>Server: application binding points to another station — log out to change</translation>
        </message>
        <message>
            <source>Server: re-login is for another station — publication window reset</source>
            <translation>Server: re-login is for another station — publication window reset</translation>
        </message>
        <message>
            <source>Server: station bind failed</source>
            <translation>Server: station bind failed</translation>
        </message>
        <message>
            <source>Station was not bound: %1</source>
            <translation>Station was not bound: %1</translation>
        </message>
        <message>
            <source>Server: station create failed (%1)</source>
            <translation>Server: station create failed (%1)</translation>
        </message>
        <message>
            <source>Station was not created: %1</source>
            <translation>Station was not created: %1</translation>
        </message>
        <message>
            <source>Server: publish skipped by settings</source>
            <translation>Server: publish skipped by settings</translation>
        </message>
        <message>
            <source>Server: publish skipped — station not confirmed</source>
            <translation>Server: publish skipped — station not confirmed</translation>
        </message>
        <message>
            <source>Server: publish skipped — before publication window</source>
            <translation>Server: publish skipped — before publication window</translation>
        </message>
        <message>
            <source>Server: QTHLOC is empty — message not published</source>
            <translation>Server: QTHLOC is empty — message not published</translation>
        </message>
        <message>
            <source>Server: message published</source>
            <translation>Server: message published</translation>
        </message>
        <message>
            <source>Server: source time mismatch (%1)</source>
            <translation>Server: source time mismatch (%1)</translation>
        </message>
        <message>
            <source>Server: publish failed (%1): %2</source>
            <translation>Server: publish failed (%1): %2</translation>
        </message>
        <message>
            <source>Server: QTHLOC is empty — presence not sent</source>
            <translation>Server: QTHLOC is empty — presence not sent</translation>
        </message>
    </context>
</TS>
