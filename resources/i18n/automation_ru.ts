<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AutoIo</name>
    <message>
        <source>to: missing or empty</source>
        <translation>to: отсутствует или пусто</translation>
    </message>
    <message>
        <source>text: missing or empty</source>
        <translation>text: отсутствует или пусто</translation>
    </message>
    <message>
        <source>text_format: "%1" (allowed: auto, cyr, lat, mix, utf8)</source>
        <translation>text_format: "%1" (допустимо: auto, cyr, lat, mix, utf8)</translation>
    </message>
    <message>
        <source>speed: "%1" (allowed: %2)</source>
        <translation>speed: "%1" (допустимо: %2)</translation>
    </message>
    <message>
        <source>band: "%1" (allowed: %2)</source>
        <translation>band: "%1" (допустимо: %2)</translation>
    </message>
    <message>
        <source>fec: "%1" (allowed: %2)</source>
        <translation>fec: "%1" (допустимо: %2)</translation>
    </message>
    <message>
        <source>freq: "%1" (allowed: positive integer Hz)</source>
        <translation>freq: "%1" (допустимо: целое положительное число, Гц)</translation>
    </message>
    <message>
        <source>freq: "%1" (outside every amateur band)</source>
        <translation>freq: "%1" (вне любительских диапазонов)</translation>
    </message>
    <message>
        <source>mode: "%1" (allowed: %2)</source>
        <translation>mode: "%1" (допустимо: %2)</translation>
    </message>
    <message>
        <source>submode: "%1" (allowed: %2)</source>
        <translation>submode: "%1" (допустимо: %2)</translation>
    </message>
    <message>
        <source>power: "%1" (allowed: positive integer W)</source>
        <translation>power: "%1" (допустимо: целое положительное число, Вт)</translation>
    </message>
    <message>
        <source>Automation: outbox file taken: %1</source>
        <translation>Автоматизация: файл outbox взят в работу: %1</translation>
    </message>
    <message>
        <source>Automation: outbox file processed: %1</source>
        <translation>Автоматизация: файл outbox обработан: %1</translation>
    </message>
    <message>
        <source>Automation: outbox file not sent (aborted): %1</source>
        <translation>Автоматизация: файл outbox не отправлен (прервано): %1</translation>
    </message>
    <message>
        <source>Automation: outbox file not sent (failed): %1</source>
        <translation>Автоматизация: файл outbox не отправлен (сбой): %1</translation>
    </message>
    <message>
        <source>Automation: outbox file error: %1</source>
        <translation>Автоматизация: ошибка файла outbox: %1</translation>
    </message>
    <message>
        <source>Automation: outbox file could not be set aside: %1</source>
        <translation>Автоматизация: не удалось отложить файл outbox: %1</translation>
    </message>
    <message>
        <source>Automation: outbox file could not be removed: %1</source>
        <translation>Автоматизация: не удалось удалить файл outbox: %1</translation>
    </message>
    <message>
        <source>Automation: outbox file not sent (cannot be removed): %1</source>
        <translation>Автоматизация: файл outbox не отправлен (его нельзя удалить): %1</translation>
    </message>
    <message>
        <source>Automation: outbox file name is not valid UTF-8: %1</source>
        <translation>Автоматизация: имя файла outbox не в UTF-8: %1</translation>
    </message>
    <message>
        <source>Automation: inbox file not written: %1 (%2)</source>
        <translation>Автоматизация: файл inbox не записан: %1 (%2)</translation>
    </message>
    <message>
        <source>folder cannot be created</source>
        <translation>не удаётся создать папку</translation>
    </message>
    <message>
        <source>no free file name</source>
        <translation>нет свободного имени файла</translation>
    </message>
</context>
</TS>
