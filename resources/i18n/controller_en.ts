<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AppController</name>
        <message>
            <source>Audio output error: %1</source>
            <translation>Audio output error: %1</translation>
        </message>
        <message>
            <source>Audio input error: %1</source>
            <translation>Audio input error: %1</translation>
        </message>
        <message>
            <source>Audio input lost: %1</source>
            <translation>Audio input lost: %1</translation>
        </message>
        <message>
            <source>Audio input restored</source>
            <translation>Audio input restored</translation>
        </message>
        <message>
            <source>Audio output restored</source>
            <translation>Audio output restored</translation>
        </message>
        <message>
            <source>no TCI link to %1:%2</source>
            <translation>no TCI link to %1:%2</translation>
        </message>
        <message>
            <source>the end of the frame was not played in time</source>
            <translation>the end of the frame was not played in time</translation>
        </message>
        <message>
            <source>TCI not connected — parameters not sent</source>
            <translation>TCI not connected — parameters not sent</translation>
        </message>
        <message>
            <source>CAT: COM port not open — frequency/mode not sent</source>
            <translation>CAT: COM port not open — frequency/mode not sent</translation>
        </message>
        <message>
            <source>CAT control is not configured — frequency/mode not sent</source>
            <translation>CAT control is not configured — frequency/mode not sent</translation>
        </message>
        <message>
            <source>CAT rigctld not connected — frequency/mode not sent</source>
            <translation>CAT rigctld not connected — frequency/mode not sent</translation>
        </message>
        <message>
            <source>Squelch calibration reset (auto floor)</source>
            <translation>Squelch calibration reset (auto floor)</translation>
        </message>
        <message>
            <source>Audio source: TCI</source>
            <translation>Audio source: TCI</translation>
        </message>
        <message>
            <source>Audio source: sound card</source>
            <translation>Audio source: sound card</translation>
        </message>
        <message>
            <source>TCI audio unavailable</source>
            <translation>TCI audio unavailable</translation>
        </message>
        <message>
            <source>Audio input device unavailable</source>
            <translation>Audio input device unavailable</translation>
        </message>
        <message>
            <source>Squelch calibration ignored (silence %1 dB too low)</source>
            <translation>Squelch calibration ignored (silence %1 dB too low)</translation>
        </message>
        <message>
            <source>Squelch calibration: no floor measured yet</source>
            <translation>Squelch calibration: no floor measured yet</translation>
        </message>
        <message>
            <source>Calibration warning: input nearly silent (%1 dB) — check mic mute/gate/gain</source>
            <translation>Calibration warning: input nearly silent (%1 dB) — check mic mute/gate/gain</translation>
        </message>
        <message>
            <source>Squelch calibrated: silence %1 dB</source>
            <translation>Squelch calibrated: silence %1 dB</translation>
        </message>
    </context>
</TS>
