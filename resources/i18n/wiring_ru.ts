<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>Squelch: open</source>
        <translation>Шумоподавитель: открыт</translation>
    </message>
    <message>
        <source>Squelch: closed</source>
        <translation>Шумоподавитель: закрыт</translation>
    </message>
    <message>
        <source>TX started</source>
        <translation>Передача начата</translation>
    </message>
    <message>
        <source>TX finished</source>
        <translation>Передача окончена</translation>
    </message>
    <message>
        <source>Channel busy</source>
        <translation>Канал занят</translation>
    </message>
    <message>
        <source>Channel free</source>
        <translation>Канал свободен</translation>
    </message>
    <message>
        <source>TX failed — not sent</source>
        <translation>Передача не удалась — не отправлено</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Не отправлено: %1</translation>
    </message>
    <message>
        <source>Not sent (%1): the message is back in the line</source>
        <translation>Не отправлено (%1): сообщение возвращено в строку</translation>
    </message>
    <message>
        <source>Not sent (%1): &quot;%2&quot;</source>
        <translation>Не отправлено (%1): «%2»</translation>
    </message>
    <message>
        <source>Audio drops: %1</source>
        <translation>Пропуски звука: %1</translation>
    </message>
    <message>
        <source>Status bar: %1</source>
        <translation>Строка состояния: %1</translation>
    </message>
    <message>
        <source>Status bar: sound warning cleared</source>
        <translation>Строка состояния: предупреждение о звуке снято</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Debug time expired, debug disabled. Restart the application to continue debugging.</source>
        <translation>Время отладки истекло, отладка выключена. Чтобы продолжить отладку, перезапустите программу.</translation>
    </message>
    <message>
        <source>Export QSO log</source>
        <translation>Экспорт журнала связей</translation>
    </message>
    <message>
        <source>Answer to «?»</source>
        <translation>Ответ на «?»</translation>
    </message>
    <message>
        <source>Send report to %1?</source>
        <translation>Отправить рапорт %1?</translation>
    </message>
    <message>
        <source>Fields: %1</source>
        <translation>Поля: %1</translation>
    </message>
    <message>
        <source>Speed (S)</source>
        <translation>Скорость (S)</translation>
    </message>
    <message>
        <source>Band (B)</source>
        <translation>Полоса (B)</translation>
    </message>
    <message>
        <source>FEC (F)</source>
        <translation>Код FEC (F)</translation>
    </message>
    <message>
        <source>Unanswered incoming B — answer via the reply badge</source>
        <translation>Входящая B без ответа — ответьте через значок ответа</translation>
    </message>
    <message>
        <source>No correspondent SNR data — choose the mode manually.</source>
        <translation>Нет данных об SNR корреспондента — выберите режим вручную.</translation>
    </message>
    <message>
        <source>Signal quality: SNR %1 dB.</source>
        <translation>Качество сигнала: SNR %1 дБ.</translation>
    </message>
    <message>
        <source>Suggest mode change (Command B)</source>
        <translation>Предложить смену режима (команда B)</translation>
    </message>
    <message>
        <source>Send B</source>
        <translation>Отправить B</translation>
    </message>
    <message>
        <source>Wait (W)</source>
        <translation>Ожидание (W)</translation>
    </message>
    <message>
        <source>Wait time, min:</source>
        <translation>Время ожидания, мин:</translation>
    </message>
    <message>
        <source>Apply recommended mode</source>
        <translation>Применить рекомендованный режим</translation>
    </message>
    <message>
        <source>The correspondent recommends a mode — review and apply.</source>
        <translation>Корреспондент рекомендует режим — проверьте и примените.</translation>
    </message>
    <message>
        <source>Apply mode</source>
        <translation>Применить режим</translation>
    </message>
    <message>
        <source>Command is too long (max %1 characters)</source>
        <translation>Команда слишком длинная (не более %1 символов)</translation>
    </message>
</context>
</TS>
