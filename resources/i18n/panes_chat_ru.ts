<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ComposeBar</name>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Кому</translation>
    </message>
    <message>
        <source>Callsign or pattern: * all, # letter/digit, $ digit</source>
        <translation>Позывной или шаблон: * все, # буква/цифра, $ цифра</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Кому:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>Band/bits:</source>
        <translation>Полоса/биты:</translation>
    </message>
    <message>
        <source>FEC:</source>
        <translation>FEC:</translation>
    </message>
    <message>
        <source>Message text...</source>
        <translation>Текст сообщения...</translation>
    </message>
    <message>
        <source>+ ПОЗ</source>
        <translation>+ ПОЗ</translation>
    </message>
    <message>
        <source>− НЕГ</source>
        <translation>− НЕГ</translation>
    </message>
    <message>
        <source>Select an unanswered incoming request</source>
        <translation>Выберите входящий запрос без ответа</translation>
    </message>
    <message>
        <source>CQ</source>
        <translation>CQ</translation>
    </message>
    <message>
        <source>General call: all who hear — reply (poll all)</source>
        <translation>Общий вызов: все, кто слышит, — ответьте (опрос всех)</translation>
    </message>
    <message>
        <source>AUTO QSO</source>
        <translation>АВТО QSO</translation>
    </message>
    <message>
        <source>Automatically run a full QSO (from ? P=T to 73)</source>
        <translation>Провести полную связь автоматически (от ? P=T до 73)</translation>
    </message>
    <message>
        <source>QSO</source>
        <translation>QSO</translation>
    </message>
    <message>
        <source>Establish a connection (? P=T)</source>
        <translation>Установить связь (? P=T)</translation>
    </message>
    <message>
        <source>RST?</source>
        <translation>RST?</translation>
    </message>
    <message>
        <source>Request a report (? P=F)</source>
        <translation>Запросить рапорт (? P=F)</translation>
    </message>
    <message>
        <source>RST</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>Send report (R)</source>
        <translation>Передать рапорт (R)</translation>
    </message>
    <message>
        <source>VER</source>
        <translation>VER</translation>
    </message>
    <message>
        <source>Software version (V)</source>
        <translation>Версия программы (V)</translation>
    </message>
    <message>
        <source>QSY</source>
        <translation>QSY</translation>
    </message>
    <message>
        <source>Change mode/band (B)</source>
        <translation>Сменить режим/полосу (B)</translation>
    </message>
    <message>
        <source>QRX</source>
        <translation>QRX</translation>
    </message>
    <message>
        <source>Wait / extend the window (W)</source>
        <translation>Ждать / продлить окно (W)</translation>
    </message>
    <message>
        <source>73</source>
        <translation>73</translation>
    </message>
    <message>
        <source>End the contact (Q 73)</source>
        <translation>Завершить связь (Q 73)</translation>
    </message>
    <message>
        <source>Enter a concrete correspondent callsign</source>
        <translation>Введите конкретный позывной корреспондента</translation>
    </message>
    <message>
        <source>Enter the correspondent callsign</source>
        <translation>Введите позывной корреспондента</translation>
    </message>
    <message>
        <source>Select the correspondent message to send a report</source>
        <translation>Выберите сообщение корреспондента, чтобы передать рапорт</translation>
    </message>
    <message>
        <source>Select the correspondent message</source>
        <translation>Выберите сообщение корреспондента</translation>
    </message>
    <message>
        <source>Enter your callsign in the profile</source>
        <translation>Укажите свой позывной в профиле</translation>
    </message>
</context>
<context>
    <name>PeerPanel</name>
    <message>
        <source>Ш=%1 Р=%2 Скор=×%3</source>
        <translation>Ш=%1 Р=%2 Скор=×%3</translation>
    </message>
    <message>
        <source>SNR = %1 dB</source>
        <translation>ОСШ = %1 дБ</translation>
    </message>
    <message>
        <source>Correspondent</source>
        <translation>Корреспондент</translation>
    </message>
    <message>
        <source>Reply status of the selected message</source>
        <translation>Статус ответа на выбранное сообщение</translation>
    </message>
    <message>
        <source>Session: no link</source>
        <translation>Сеанс: нет связи</translation>
    </message>
    <message>
        <source>Link=— R=— Scor=—</source>
        <translation>Ш=— Р=— Скор=—</translation>
    </message>
    <message>
        <source>Exact SNR in dB — in tooltip</source>
        <translation>Точное ОСШ в дБ — во всплывающей подсказке</translation>
    </message>
</context>
<context>
    <name>ProfilePanel</name>
    <message>
        <source>m</source>
        <translation>м</translation>
    </message>
    <message>
        <source>W</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>My profile</source>
        <translation>Мой профиль</translation>
    </message>
    <message>
        <source>Save profile</source>
        <translation>Сохранить профиль</translation>
    </message>
    <message>
        <source>Callsign</source>
        <translation>Позывной</translation>
    </message>
    <message>
        <source>Click to cycle policy</source>
        <translation>Нажмите, чтобы сменить правило</translation>
    </message>
    <message>
        <source>QTHLOC required</source>
        <translation>Нужен QTHLOC</translation>
    </message>
    <message>
        <source>QTHLOC cannot be removed while signed in to the server. You can change it, but not delete it.</source>
        <translation>QTHLOC нельзя удалить, пока выполнен вход на сервер. Его можно изменить, но не удалить.</translation>
    </message>
    <message>
        <source>always</source>
        <translation>всегда</translation>
    </message>
    <message>
        <source>never</source>
        <translation>никогда</translation>
    </message>
    <message>
        <source>on request</source>
        <translation>по запросу</translation>
    </message>
</context>
</TS>
