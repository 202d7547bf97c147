<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AppController</name>
        <message>
            <source>Acquisition tone detected</source>
            <translation>Acquisition tone detected</translation>
        </message>
        <message>
            <source>Detect: %1, %2, %3</source>
            <translation>Detect: %1, %2, %3</translation>
        </message>
        <message>
            <source>Frame ok: SNR %1 dB</source>
            <translation>Frame ok: SNR %1 dB</translation>
        </message>
        <message>
            <source>Not our frame — channel released</source>
            <translation>Not our frame — channel released</translation>
        </message>
        <message>
            <source>Frame error</source>
            <translation>Frame error</translation>
        </message>
        <message>
            <source>No frame — channel released</source>
            <translation>No frame — channel released</translation>
        </message>
        <message>
            <source>RX dump enabled: %1</source>
            <translation>RX dump enabled: %1</translation>
        </message>
        <message>
            <source>RX dump: cannot open %1</source>
            <translation>RX dump: cannot open %1</translation>
        </message>
        <message>
            <source>RX dump: peak %1, RMS %2, clips %3%</source>
            <translation>RX dump: peak %1, RMS %2, clips %3%</translation>
        </message>
        <message>
            <source>AUTO QSO: timeout</source>
            <translation>AUTO QSO: timeout</translation>
        </message>
    </context>
</TS>
