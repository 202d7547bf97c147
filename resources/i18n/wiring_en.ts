<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Squelch: open</source>
        <translation>Squelch: open</translation>
    </message>
    <message>
        <source>Squelch: closed</source>
        <translation>Squelch: closed</translation>
    </message>
    <message>
        <source>TX started</source>
        <translation>TX started</translation>
    </message>
    <message>
        <source>TX finished</source>
        <translation>TX finished</translation>
    </message>
    <message>
        <source>Channel busy</source>
        <translation>Channel busy</translation>
    </message>
    <message>
        <source>Channel free</source>
        <translation>Channel free</translation>
    </message>
    <message>
        <source>TX failed — not sent</source>
        <translation>TX failed — not sent</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>Not sent (%1): the message is back in the line</source>
        <translation>Not sent (%1): the message is back in the line</translation>
    </message>
    <message>
        <source>Not sent (%1): &quot;%2&quot;</source>
        <translation>Not sent (%1): &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Audio drops: %1</source>
        <translation>Audio drops: %1</translation>
    </message>
    <message>
        <source>Status bar: %1</source>
        <translation>Status bar: %1</translation>
    </message>
    <message>
        <source>Status bar: sound warning cleared</source>
        <translation>Status bar: sound warning cleared</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Debug time expired, debug disabled. Restart the application to continue debugging.</source>
        <translation>Debug time expired, debug disabled. Restart the application to continue debugging.</translation>
    </message>
    <message>
        <source>Export QSO log</source>
        <translation>Export QSO log</translation>
    </message>
    <message>
        <source>Answer to «?»</source>
        <translation>Answer to «?»</translation>
    </message>
    <message>
        <source>Send report to %1?</source>
        <translation>Send report to %1?</translation>
    </message>
    <message>
        <source>Fields: %1</source>
        <translation>Fields: %1</translation>
    </message>
    <message>
        <source>Speed (S)</source>
        <translation>Speed (S)</translation>
    </message>
    <message>
        <source>Band (B)</source>
        <translation>Band (B)</translation>
    </message>
    <message>
        <source>FEC (F)</source>
        <translation>FEC (F)</translation>
    </message>
    <message>
        <source>Unanswered incoming B — answer via the reply badge</source>
        <translation>Unanswered incoming B — answer via the reply badge</translation>
    </message>
    <message>
        <source>No correspondent SNR data — choose the mode manually.</source>
        <translation>No correspondent SNR data — choose the mode manually.</translation>
    </message>
    <message>
        <source>Signal quality: SNR %1 dB.</source>
        <translation>Signal quality: SNR %1 dB.</translation>
    </message>
    <message>
        <source>Suggest mode change (Command B)</source>
        <translation>Suggest mode change (Command B)</translation>
    </message>
    <message>
        <source>Send B</source>
        <translation>Send B</translation>
    </message>
    <message>
        <source>Wait (W)</source>
        <translation>Wait (W)</translation>
    </message>
    <message>
        <source>Wait time, min:</source>
        <translation>Wait time, min:</translation>
    </message>
    <message>
        <source>Apply recommended mode</source>
        <translation>Apply recommended mode</translation>
    </message>
    <message>
        <source>The correspondent recommends a mode — review and apply.</source>
        <translation>The correspondent recommends a mode — review and apply.</translation>
    </message>
    <message>
        <source>Apply mode</source>
        <translation>Apply mode</translation>
    </message>
    <message>
        <source>Command is too long (max %1 characters)</source>
        <translation>Command is too long (max %1 characters)</translation>
    </message>
</context>
</TS>
