<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AppController</name>
        <message>
            <source>Channel busy — transmission blocked</source>
            <translation>Channel busy — transmission blocked</translation>
        </message>
        <message>
            <source>Set callsign and recipient</source>
            <translation>Set callsign and recipient</translation>
        </message>
        <message>
            <source>TCI not ready — check connection/init</source>
            <translation>TCI not ready — check connection/init</translation>
        </message>
        <message>
            <source>CAT not connected — check COM port/rigctld</source>
            <translation>CAT not connected — check COM port/rigctld</translation>
        </message>
        <message>
            <source>CAT PTT is not supported by the Icom profile — use RTS/DTR or a separate COM port</source>
            <translation>CAT PTT is not supported by the Icom profile — use RTS/DTR or a separate COM port</translation>
        </message>
        <message>
            <source>CAT: no PTT channel — select a line, a CAT command or enable PTT via rigctld</source>
            <translation>CAT: no PTT channel — select a line, a CAT command or enable PTT via rigctld</translation>
        </message>
        <message>
            <source>Text too long for the selected format</source>
            <translation>Text too long for the selected format</translation>
        </message>
        <message>
            <source>VOX tones unavailable — transmission not started</source>
            <translation>VOX tones unavailable — transmission not started</translation>
        </message>
        <message>
            <source>Transmission build failed</source>
            <translation>Transmission build failed</translation>
        </message>
        <message>
            <source>Audio output unavailable</source>
            <translation>Audio output unavailable</translation>
        </message>
        <message>
            <source>Transmission stopped</source>
            <translation>Transmission stopped</translation>
        </message>
        <message>
            <source>Transmission ended: the push-to-talk link was lost</source>
            <translation>Transmission ended: the push-to-talk link was lost</translation>
        </message>
        <message>
            <source>Listen-only mode</source>
            <translation>Listen-only mode</translation>
        </message>
        <message>
            <source>Transmission in progress</source>
            <translation>Transmission in progress</translation>
        </message>
        <message>
            <source>Test tone unavailable</source>
            <translation>Test tone unavailable</translation>
        </message>
        <message>
            <source>Tone test ended after %1 s</source>
            <translation>Tone test ended after %1 s</translation>
        </message>
        <message>
            <source>Outbox: frequency/mode/power not applied (PTT mode is %1)</source>
            <translation>Outbox: frequency/mode/power not applied (PTT mode is %1)</translation>
        </message>
        <message>
            <source>Outbox: power is not supported by the Icom profile</source>
            <translation>Outbox: power is not supported by the Icom profile</translation>
        </message>
        <message>
            <source>Outbox: power not applied (manage power is off)</source>
            <translation>Outbox: power not applied (manage power is off)</translation>
        </message>
        <message>
            <source>Text is too long for UTF-8 (max 512 bytes)</source>
            <translation>Text is too long for UTF-8 (max 512 bytes)</translation>
        </message>
        <message>
            <source>Text cannot be encoded in the selected format</source>
            <translation>Text cannot be encoded in the selected format</translation>
        </message>
    </context>
</TS>
