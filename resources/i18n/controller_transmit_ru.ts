<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::AppController</name>
    <message>
        <source>Channel busy — transmission blocked</source>
        <translation>Канал занят — передача заблокирована</translation>
    </message>
    <message>
        <source>Set callsign and recipient</source>
        <translation>Укажите позывной и получателя</translation>
    </message>
    <message>
        <source>TCI not ready — check connection/init</source>
        <translation>TCI не готов — проверьте подключение/инициализацию</translation>
    </message>
    <message>
        <source>CAT not connected — check COM port/rigctld</source>
        <translation>CAT не подключён — проверьте COM-порт/rigctld</translation>
    </message>
    <message>
        <source>CAT PTT is not supported by the Icom profile — use RTS/DTR or a separate COM port</source>
        <translation>CAT PTT не поддерживается профилем Icom — используйте RTS/DTR или отдельный COM-порт</translation>
    </message>
    <message>
        <source>CAT: no PTT channel — select a line, a CAT command or enable PTT via rigctld</source>
        <translation>CAT: нет канала PTT — выберите линию, команду CAT или включите PTT через rigctld</translation>
    </message>
    <message>
        <source>Text too long for the selected format</source>
        <translation>Текст слишком длинный для выбранного формата</translation>
    </message>
    <message>
        <source>VOX tones unavailable — transmission not started</source>
        <translation>Тоны VOX недоступны — передача не начата</translation>
    </message>
    <message>
        <source>Transmission build failed</source>
        <translation>Не удалось сформировать передачу</translation>
    </message>
    <message>
        <source>Audio output unavailable</source>
        <translation>Аудиовыход недоступен</translation>
    </message>
    <message>
        <source>Transmission stopped</source>
        <translation>Передача остановлена</translation>
    </message>
    <message>
        <source>Transmission ended: the push-to-talk link was lost</source>
        <translation>Передача прервана: потеряна связь управления PTT</translation>
    </message>
    <message>
        <source>Listen-only mode</source>
        <translation>Режим только приёма</translation>
    </message>
    <message>
        <source>Transmission in progress</source>
        <translation>Идёт передача</translation>
    </message>
    <message>
        <source>Test tone unavailable</source>
        <translation>Тестовый тон недоступен</translation>
    </message>
    <message>
        <source>Tone test ended after %1 s</source>
        <translation>Тест тона завершён через %1 с</translation>
    </message>
    <message>
        <source>Outbox: frequency/mode/power not applied (PTT mode is %1)</source>
        <translation>Outbox: частота/вид излучения/мощность не применены (режим PTT: %1)</translation>
    </message>
    <message>
        <source>Outbox: power is not supported by the Icom profile</source>
        <translation>Outbox: мощность не поддерживается профилем Icom</translation>
    </message>
    <message>
        <source>Outbox: power not applied (manage power is off)</source>
        <translation>Outbox: мощность не применена (управление мощностью выключено)</translation>
    </message>
    <message>
        <source>Text is too long for UTF-8 (max 512 bytes)</source>
        <translation>Текст слишком длинный для UTF-8 (не более 512 байт)</translation>
    </message>
    <message>
        <source>Text cannot be encoded in the selected format</source>
        <translation>Текст нельзя закодировать в выбранном формате</translation>
    </message>
</context>
</TS>
