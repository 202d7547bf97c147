<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MessagesTab</name>
    <message>
        <source>Inbox</source>
        <translation>Входящие</translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation>Исходящие</translation>
    </message>
    <message>
        <source>Search by callsign / text...</source>
        <translation>поиск по позывному / тексту</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Message card</source>
        <translation>Карточка сообщения</translation>
    </message>
    <message>
        <source>W=— B=— Spd=— RPT=— SER=—</source>
        <translation>Ш=— Р=— Скор=— RPT=— SER=—</translation>
    </message>
    <message>
        <source>Select a message in the list.</source>
        <translation>Выберите сообщение в списке.</translation>
    </message>
    <message>
        <source>No messages</source>
        <translation>Сообщений нет</translation>
    </message>
    <message>
        <source>W=%1 B=%2 Spd=×%3 RPT=%4 SER=%5%</source>
        <translation>Ш=%1 Р=%2 Скор=×%3 RPT=%4 SER=%5%</translation>
    </message>
    <message>
        <source>outgoing</source>
        <translation>исходящее</translation>
    </message>
    <message>
        <source>incoming</source>
        <translation>входящее</translation>
    </message>
    <message>
        <source>Status: aborted</source>
        <translation>Статус: прервана</translation>
    </message>
    <message>
        <source>Clear messages</source>
        <translation>Очистить сообщения</translation>
    </message>
    <message>
        <source>Clear all messages in this direction?</source>
        <translation>Очистить все сообщения в этом направлении?</translation>
    </message>
    <message>
        <source>Export messages</source>
        <translation>Экспорт сообщений</translation>
    </message>
    <message>
        <source>Text (*.txt);;JSON (*.json)</source>
        <translation>Текст (*.txt);;JSON (*.json)</translation>
    </message>
    <message>
        <source>Messages export failed: %1: %2</source>
        <translation>Не удалось экспортировать сообщения: %1: %2</translation>
    </message>
    <message>
        <source>Messages exported: %1</source>
        <translation>Сообщения экспортированы: %1</translation>
    </message>
</context>
<context>
    <name>StationsDialog</name>
    <message>
        <source>Stations on the air</source>
        <translation>Станции в эфире</translation>
    </message>
</context>
<context>
    <name>StationsView</name>
    <message>
        <source> W</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 м</translation>
    </message>
    <message>
        <source>h</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>m</source>
        <translation>м</translation>
    </message>
    <message>
        <source>online</source>
        <translation>онлайн</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>офлайн</translation>
    </message>
    <message>
        <source>all bands</source>
        <translation>все диапазоны</translation>
    </message>
    <message>
        <source>all modulations</source>
        <translation>все модуляции</translation>
    </message>
    <message>
        <source>online only</source>
        <translation>только онлайн</translation>
    </message>
    <message>
        <source>Callsign</source>
        <translation>Позывной</translation>
    </message>
    <message>
        <source>QTHLOC</source>
        <translation>QTHLOC</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Модуляция</translation>
    </message>
    <message>
        <source>Submode</source>
        <translation>Подмодуляция</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Мощность</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Время работы</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Принято</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Отправлено</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Обновлено</translation>
    </message>
    <message>
        <source>stations: %1 · online: %2</source>
        <translation>станций: %1 · онлайн: %2</translation>
    </message>
    <message>
        <source>No stations</source>
        <translation>Станций нет</translation>
    </message>
</context>
<context>
    <name>StatusTab</name>
    <message>
        <source>Device status</source>
        <translation>Статус устройства</translation>
    </message>
    <message>
        <source>Frames ok</source>
        <translation>Кадров принято</translation>
    </message>
    <message>
        <source>Frames error</source>
        <translation>Кадров с ошибкой</translation>
    </message>
    <message>
        <source>Detects</source>
        <translation>Обнаружений</translation>
    </message>
    <message>
        <source>Transmissions</source>
        <translation>Передач</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>Входящих</translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation>Исходящих</translation>
    </message>
    <message>
        <source>Last SNR</source>
        <translation>Последний SNR</translation>
    </message>
    <message>
        <source>Last SER</source>
        <translation>Последний SER</translation>
    </message>
    <message>
        <source>Free memory</source>
        <translation>Свободно памяти</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Время работы</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Noise floor, dB</source>
        <translation>Шумовой фон, дБ</translation>
    </message>
    <message>
        <source>SNR est., dB</source>
        <translation>Оценка SNR, дБ</translation>
    </message>
    <message>
        <source>Carrier, dB</source>
        <translation>Несущая, дБ</translation>
    </message>
    <message>
        <source>Level (RMS)</source>
        <translation>Уровень (RMS)</translation>
    </message>
    <message>
        <source>Peak / clips</source>
        <translation>Пиковое значение / перегрузки</translation>
    </message>
    <message>
        <source>Audio drops</source>
        <translation>Пропуски аудио</translation>
    </message>
    <message>
        <source>Squelch</source>
        <translation>Шквал</translation>
    </message>
    <message>
        <source>Busy reason</source>
        <translation>Причина блокировки</translation>
    </message>
    <message>
        <source>Last detect</source>
        <translation>Последнее обнаружение</translation>
    </message>
    <message>
        <source>Freq offset, Hz</source>
        <translation>Сдвиг частоты, Гц</translation>
    </message>
    <message>
        <source>RX lock</source>
        <translation>Захват RX</translation>
    </message>
    <message>
        <source>RX carrier</source>
        <translation>Несущая RX</translation>
    </message>
    <message>
        <source>RX gap, ms</source>
        <translation>Провал RX, мс</translation>
    </message>
    <message>
        <source>RX decode</source>
        <translation>Декод RX</translation>
    </message>
    <message>
        <source>Audio input</source>
        <translation>Аудиовход</translation>
    </message>
    <message>
        <source>Audio output</source>
        <translation>Аудиовыход</translation>
    </message>
    <message>
        <source>QSO log...</source>
        <translation>Журнал QSO…</translation>
    </message>
    <message>
        <source>Session history...</source>
        <translation>История сеансов…</translation>
    </message>
    <message>
        <source>Export event log (TXT)</source>
        <translation>Экспорт журнала (TXT)</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Журнал событий</translation>
    </message>
    <message>
        <source>Export event log</source>
        <translation>Экспорт журнала событий</translation>
    </message>
    <message>
        <source>Event log export failed: %1</source>
        <translation>Не удалось экспортировать журнал: %1</translation>
    </message>
    <message>
        <source>Event log exported: %1</source>
        <translation>Журнал экспортирован: %1</translation>
    </message>
    <message>
        <source>open</source>
        <translation>открыт</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>закрыт</translation>
    </message>
    <message>
        <source>%1 (fixed)</source>
        <translation>%1 (закреплено)</translation>
    </message>
    <message>
        <source>ACQ / test</source>
        <translation>ACQ / тест</translation>
    </message>
    <message>
        <source>RX frame</source>
        <translation>приём кадра</translation>
    </message>
    <message>
        <source>TX</source>
        <translation>TX</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестно</translation>
    </message>
    <message>
        <source>yes (%1)</source>
        <translation>да (%1)</translation>
    </message>
    <message>
        <source>seen %1, miss %2, never %3, %4 dB</source>
        <translation>видна %1, промах %2, ни разу %3, %4 дБ</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>raw %1, payload %2 / %3, acq %4, rej %5, open %6 s</source>
        <translation>raw %1, payload %2 / %3, захв %4, откл %5, открыт %6 с</translation>
    </message>
</context>
</TS>
