<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <!-- The few texts the program writes in Russian; every other English text is its own source. -->
    <context>
        <name>ComposeBar</name>
        <message>
            <source>+ ПОЗ</source>
            <translation>+ ACK</translation>
        </message>
        <message>
            <source>− НЕГ</source>
            <translation>− NAK</translation>
        </message>
    </context>
    <context>
        <name>PeerPanel</name>
        <message>
            <source>Ш=%1 Р=%2 Скор=×%3</source>
            <translation>BW=%1 Bits=%2 Speed=x%3</translation>
        </message>
    </context>
</TS>
