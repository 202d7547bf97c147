<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>movra::tci::WebSocketClient</name>
    <message>
        <source>WebSocket handshake response too large</source>
        <translation>Ответ WebSocket на рукопожатие слишком велик</translation>
    </message>
    <message>
        <source>WebSocket handshake rejected: %1</source>
        <translation>Рукопожатие WebSocket отклонено: %1</translation>
    </message>
    <message>
        <source>WebSocket handshake without upgrade to websocket</source>
        <translation>Рукопожатие WebSocket без перехода на websocket</translation>
    </message>
    <message>
        <source>WebSocket handshake accept mismatch</source>
        <translation>Рукопожатие WebSocket: неверный ключ подтверждения</translation>
    </message>
    <message>
        <source>WebSocket message too large</source>
        <translation>Сообщение WebSocket слишком велико</translation>
    </message>
    <message>
        <source>WebSocket protocol error</source>
        <translation>Ошибка протокола WebSocket</translation>
    </message>
    <message>
        <source>TLS error</source>
        <translation>Ошибка TLS</translation>
    </message>
    <message>
        <source>WebSocket handshake timed out</source>
        <translation>Истекло время ожидания рукопожатия WebSocket</translation>
    </message>
    <message>
        <source>WebSocket peer does not read: more than %1 bytes waiting to be sent</source>
        <translation>Узел WebSocket не читает данные: к отправке ожидают более %1 байт</translation>
    </message>
</context>
<context>
    <name>movra::tci::TciClient</name>
    <message>
        <source>TCI: connected</source>
        <translation>TCI: подключено</translation>
    </message>
    <message>
        <source>TCI: disconnected</source>
        <translation>TCI: отключено</translation>
    </message>
    <message>
        <source>TCI: %1</source>
        <translation>TCI: %1</translation>
    </message>
    <message>
        <source>TCI: ready</source>
        <translation>TCI: готово</translation>
    </message>
    <message>
        <source>TCI: receive audio at %1 Hz is resampled to %2 Hz</source>
        <translation>TCI: принимаемый звук %1 Гц пересчитывается в %2 Гц</translation>
    </message>
    <message>
        <source>TCI: receive audio at %1 Hz cannot be used</source>
        <translation>TCI: принимаемый звук %1 Гц не может быть использован</translation>
    </message>
    <message>
        <source>%1 (%2 more held back)</source>
        <translation>%1 (ещё %2 таких же скрыто)</translation>
    </message>
    <message>
        <source>TCI: a text message of more than %1 records: the rest is ignored</source>
        <translation>TCI: текстовое сообщение длиннее %1 записей: остальное пропущено</translation>
    </message>
    <message>
        <source>TCI: transmit audio asked for faster than real time; the excess requests are not answered</source>
        <translation>TCI: звук для передачи запрашивается быстрее реального времени; лишние запросы остаются без ответа</translation>
    </message>
</context>
<context>
    <name>movra::tci::TciAudio</name>
    <message>
        <source>TCI audio client unavailable</source>
        <translation>Клиент звука TCI недоступен</translation>
    </message>
</context>
</TS>
