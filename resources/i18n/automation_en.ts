<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>movra::AutoIo</name>
        <message>
            <source>to: missing or empty</source>
            <translation>to: missing or empty</translation>
        </message>
        <message>
            <source>text: missing or empty</source>
            <translation>text: missing or empty</translation>
        </message>
        <message>
            <source>text_format: "%1" (allowed: auto, cyr, lat, mix, utf8)</source>
            <translation>text_format: "%1" (allowed: auto, cyr, lat, mix, utf8)</translation>
        </message>
        <message>
            <source>speed: "%1" (allowed: %2)</source>
            <translation>speed: "%1" (allowed: %2)</translation>
        </message>
        <message>
            <source>band: "%1" (allowed: %2)</source>
            <translation>band: "%1" (allowed: %2)</translation>
        </message>
        <message>
            <source>fec: "%1" (allowed: %2)</source>
            <translation>fec: "%1" (allowed: %2)</translation>
        </message>
        <message>
            <source>freq: "%1" (allowed: positive integer Hz)</source>
            <translation>freq: "%1" (allowed: positive integer Hz)</translation>
        </message>
        <message>
            <source>freq: "%1" (outside every amateur band)</source>
            <translation>freq: "%1" (outside every amateur band)</translation>
        </message>
        <message>
            <source>mode: "%1" (allowed: %2)</source>
            <translation>mode: "%1" (allowed: %2)</translation>
        </message>
        <message>
            <source>submode: "%1" (allowed: %2)</source>
            <translation>submode: "%1" (allowed: %2)</translation>
        </message>
        <message>
            <source>power: "%1" (allowed: positive integer W)</source>
            <translation>power: "%1" (allowed: positive integer W)</translation>
        </message>
        <message>
            <source>Automation: outbox file taken: %1</source>
            <translation>Automation: outbox file taken: %1</translation>
        </message>
        <message>
            <source>Automation: outbox file processed: %1</source>
            <translation>Automation: outbox file processed: %1</translation>
        </message>
        <message>
            <source>Automation: outbox file not sent (aborted): %1</source>
            <translation>Automation: outbox file not sent (aborted): %1</translation>
        </message>
        <message>
            <source>Automation: outbox file not sent (failed): %1</source>
            <translation>Automation: outbox file not sent (failed): %1</translation>
        </message>
        <message>
            <source>Automation: outbox file error: %1</source>
            <translation>Automation: outbox file error: %1</translation>
        </message>
        <message>
            <source>Automation: outbox file could not be set aside: %1</source>
            <translation>Automation: outbox file could not be set aside: %1</translation>
        </message>
        <message>
            <source>Automation: outbox file could not be removed: %1</source>
            <translation>Automation: outbox file could not be removed: %1</translation>
        </message>
        <message>
            <source>Automation: outbox file not sent (cannot be removed): %1</source>
            <translation>Automation: outbox file not sent (cannot be removed): %1</translation>
        </message>
        <message>
            <source>Automation: outbox file name is not valid UTF-8: %1</source>
            <translation>Automation: outbox file name is not valid UTF-8: %1</translation>
        </message>
        <message>
            <source>Automation: inbox file not written: %1 (%2)</source>
            <translation>Automation: inbox file not written: %1 (%2)</translation>
        </message>
        <message>
            <source>folder cannot be created</source>
            <translation>folder cannot be created</translation>
        </message>
        <message>
            <source>no free file name</source>
            <translation>no free file name</translation>
        </message>
    </context>
</TS>
