<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AirLog</name>
    <message>
        <source>✓ ПОЗ</source>
        <translation>✓ ПОЗ</translation>
    </message>
    <message>
        <source>✗ НЕГ</source>
        <translation>✗ НЕГ</translation>
    </message>
    <message>
        <source>ABT</source>
        <translation>ABT</translation>
    </message>
    <message>
        <source>POS</source>
        <translation>POS</translation>
    </message>
    <message>
        <source>NEG</source>
        <translation>NEG</translation>
    </message>
    <message>
        <source>REQ</source>
        <translation>REQ</translation>
    </message>
    <message>
        <source>MODE</source>
        <translation>MODE</translation>
    </message>
    <message>
        <source>Transmission aborted</source>
        <translation>Transmission aborted</translation>
    </message>
    <message>
        <source>Incoming query ? — answer with Report R</source>
        <translation>Incoming query ? — answer with Report R</translation>
    </message>
    <message>
        <source>Correspondent answer/report — apply the mode</source>
        <translation>Correspondent answer/report — apply the mode</translation>
    </message>
    <message>
        <source>No messages yet</source>
        <translation>No messages yet</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>all</source>
        <translation>all</translation>
    </message>
    <message>
        <source>to me &amp; group</source>
        <translation>to me &amp; group</translation>
    </message>
    <message>
        <source>to me only</source>
        <translation>to me only</translation>
    </message>
    <message>
        <source>from selected</source>
        <translation>from selected</translation>
    </message>
    <message>
        <source>from new</source>
        <translation>from new</translation>
    </message>
    <message>
        <source>all types</source>
        <translation>all types</translation>
    </message>
    <message>
        <source>text</source>
        <translation>text</translation>
    </message>
    <message>
        <source>binary</source>
        <translation>binary</translation>
    </message>
    <message>
        <source>commands</source>
        <translation>commands</translation>
    </message>
    <message>
        <source>service</source>
        <translation>service</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Search...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ADIF</source>
        <translation>ADIF</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Spd</source>
        <translation>Spd</translation>
    </message>
    <message>
        <source>W / B</source>
        <translation>W / B</translation>
    </message>
    <message>
        <source>FEC</source>
        <translation>FEC</translation>
    </message>
    <message>
        <source>RPT</source>
        <translation>RPT</translation>
    </message>
    <message>
        <source>SER</source>
        <translation>SER</translation>
    </message>
    <message>
        <source>Requires a reply</source>
        <translation>Requires a reply</translation>
    </message>
    <message>
        <source>Metadata and service fields</source>
        <translation>Metadata and service fields</translation>
    </message>
    <message>
        <source>Clear air log</source>
        <translation>Clear air log</translation>
    </message>
    <message>
        <source>Clear the whole air log?</source>
        <translation>Clear the whole air log?</translation>
    </message>
    <message>
        <source>Export air log</source>
        <translation>Export air log</translation>
    </message>
    <message>
        <source>%1 %2 -&gt; %3 : %4 [W=%5 B=%6 Spd=×%7 RPT=%8 SER=%9%]
</source>
        <translation>%1 %2 -&gt; %3 : %4 [W=%5 B=%6 Spd=×%7 RPT=%8 SER=%9%]
</translation>
    </message>
    <message>
        <source>Could not export the air log to %1: %2</source>
        <translation>Could not export the air log to %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Air log exported to %1 (%n message(s))</source>
        <translation>
            <numerusform>Air log exported to %1 (%n message)</numerusform>
            <numerusform>Air log exported to %1 (%n messages)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AirPanel</name>
    <message>
        <source>Air</source>
        <translation>Air</translation>
    </message>
    <message>
        <source>Working stations</source>
        <translation>Working stations</translation>
    </message>
    <message>
        <source>Window &quot;Stations&quot;</source>
        <translation>Window &quot;Stations&quot;</translation>
    </message>
</context>
</TS>
