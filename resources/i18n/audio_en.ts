<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>AudioIo</name>
        <message>
            <source>Audio input device unavailable</source>
            <translation>Audio input device unavailable</translation>
        </message>
        <message>
            <source>the chosen device &quot;%1&quot; is not connected</source>
            <translation>the chosen device &quot;%1&quot; is not connected</translation>
        </message>
        <message>
            <source>the end was not played in time</source>
            <translation>the end was not played in time</translation>
        </message>
        <message>
            <source>the sound server stopped the system audio capture</source>
            <translation>the sound server stopped the system audio capture</translation>
        </message>
        <message>
            <source>QAudioSource start error %1</source>
            <translation>QAudioSource start error %1</translation>
        </message>
        <message>
            <source>System audio loopback unavailable</source>
            <translation>System audio loopback unavailable</translation>
        </message>
        <message>
            <source>the sound server stopped it (error: %1)</source>
            <translation>the sound server stopped it (error: %1)</translation>
        </message>
    </context>
</TS>
