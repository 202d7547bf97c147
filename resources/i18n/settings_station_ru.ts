<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AudioPage</name>
    <message>
        <source>PTT mode:</source>
        <translation>Режим PTT:</translation>
    </message>
    <message>
        <source>VOX pre/tail tone amplitude (max 0.95). Independent of TX level.</source>
        <translation>Амплитуда предтона/хвоста VOX (макс. 0.95). Не зависит от «Уровень TX».</translation>
    </message>
    <message>
        <source>VOX pre-tone, Hz:</source>
        <translation>Предтон VOX, Гц:</translation>
    </message>
    <message>
        <source>VOX amplitude:</source>
        <translation>Амплитуда VOX:</translation>
    </message>
    <message>
        <source>VOX duration, ms:</source>
        <translation>Длительность VOX, мс:</translation>
    </message>
    <message>
        <source>VOX pause before data, ms:</source>
        <translation>Пауза VOX перед данными, мс:</translation>
    </message>
    <message>
        <source>VOX tail pause, ms:</source>
        <translation>Хвостовая пауза VOX, мс:</translation>
    </message>
    <message>
        <source>VOX tail tone, ms:</source>
        <translation>Хвостовой тон VOX, мс:</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Системный по умолчанию</translation>
    </message>
    <message>
        <source>System audio (loopback)</source>
        <translation>Системный звук (loopback)</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>Устройство ввода:</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> дБ</translation>
    </message>
    <message>
        <source>Input gain, dB:</source>
        <translation>Усиление входа, дБ:</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Output signal amplitude (100% = peak 0.95); default 95% is about 0.9 of full scale.</source>
        <translation>Амплитуда выходного сигнала (100 % = пик 0.95); по умолчанию 95 % — примерно 0.9 от полной шкалы.</translation>
    </message>
    <message>
        <source>TX level, %:</source>
        <translation>Уровень TX, %:</translation>
    </message>
    <message>
        <source>Squelch threshold offset: + less sensitive, - more sensitive</source>
        <translation>Смещение порога шквала: «+» — менее чувствительно, «-» — более чувствительно</translation>
    </message>
    <message>
        <source>RX sensitivity, dB:</source>
        <translation>Чувствительность RX, дБ:</translation>
    </message>
    <message>
        <source>Calibrate silence</source>
        <translation>Откалибровать тишину</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Silence calibration:</source>
        <translation>Калибровка тишины:</translation>
    </message>
    <message>
        <source>Output device:</source>
        <translation>Устройство вывода:</translation>
    </message>
    <message>
        <source>Audio over TCI (else sound card)</source>
        <translation>Аудио через TCI (иначе звуковая карта)</translation>
    </message>
    <message>
        <source>Available only in TCI PTT mode</source>
        <translation>Доступно только в режиме PTT TCI</translation>
    </message>
    <message>
        <source>&lt;b&gt;Test&lt;/b&gt;</source>
        <translation>&lt;b&gt;Проверка&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Lower tone</source>
        <translation>Нижний тон</translation>
    </message>
    <message>
        <source>Upper tone</source>
        <translation>Верхний тон</translation>
    </message>
    <message>
        <source>All tones in turn</source>
        <translation>Все тоны по очереди</translation>
    </message>
    <message>
        <source>Tone:</source>
        <translation>Тон:</translation>
    </message>
    <message>
        <source>Use VOX</source>
        <translation>Использовать VOX</translation>
    </message>
    <message>
        <source>Use special transceiver power</source>
        <translation>Использовать специальную мощность трансивера</translation>
    </message>
    <message>
        <source> W</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Test power, W:</source>
        <translation>Мощность теста, Вт:</translation>
    </message>
    <message>
        <source>Transceiver setup check</source>
        <translation>Проверка настройки трансивера</translation>
    </message>
    <message>
        <source>Transmit a continuous test tone; press again to stop</source>
        <translation>Передаёт непрерывный тест-тон; нажмите ещё раз для остановки</translation>
    </message>
    <message>
        <source>no data (no RX)</source>
        <translation>нет данных (нет приёма)</translation>
    </message>
    <message>
        <source>fixed at %1 dB</source>
        <translation>закреплено: %1 дБ</translation>
    </message>
    <message>
        <source>auto (%1 dB)</source>
        <translation>авто (фон %1 дБ)</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (не подключено)</translation>
    </message>
</context>
<context>
    <name>AutomationPage</name>
    <message>
        <source>Save incoming messages to inbox</source>
        <translation>Сохранять входящие сообщения в inbox</translation>
    </message>
    <message>
        <source>Send new messages from outbox</source>
        <translation>Отправлять новые сообщения из outbox</translation>
    </message>
    <message>
        <source>inbox: %1</source>
        <translation>inbox: %1</translation>
    </message>
    <message>
        <source>outbox: %1</source>
        <translation>outbox: %1</translation>
    </message>
    <message>
        <source>Incoming messages are written as YYYYMMDD_HHmmss.json (full message object). Outbox files are JSON { &quot;to&quot;, &quot;text&quot; } and are sent when the channel is free; the file is deleted after the transmission completes.</source>
        <translation>Входящие сообщения пишутся как YYYYMMDD_HHmmss.json (полный объект сообщения). Файлы outbox — JSON { &quot;to&quot;, &quot;text&quot; } — отправляются, когда канал свободен; после завершения передачи файл удаляется.</translation>
    </message>
</context>
<context>
    <name>CatPage</name>
    <message>
        <source>COM port:</source>
        <translation>COM-порт:</translation>
    </message>
    <message>
        <source>Baud:</source>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>CAT protocol:</source>
        <translation>Протокол CAT:</translation>
    </message>
    <message>
        <source>New (FT-450 and newer)</source>
        <translation>Новое (FT-450 и новее)</translation>
    </message>
    <message>
        <source>Old (FT-817/857/897)</source>
        <translation>Старое (FT-817/857/897)</translation>
    </message>
    <message>
        <source>Yaesu family:</source>
        <translation>Семейство Yaesu:</translation>
    </message>
    <message>
        <source>Universal (IC-7100/7300...)</source>
        <translation>Универсальный (IC-7100/7300…)</translation>
    </message>
    <message>
        <source>Icom profile:</source>
        <translation>Профиль Icom:</translation>
    </message>
    <message>
        <source>Icom addr (hex):</source>
        <translation>Адрес Icom (hex):</translation>
    </message>
    <message>
        <source>RTS/DTR line</source>
        <translation>Линия RTS/DTR</translation>
    </message>
    <message>
        <source>CAT command</source>
        <translation>CAT-команда</translation>
    </message>
    <message>
        <source>Separate COM port</source>
        <translation>Отдельный COM-порт</translation>
    </message>
    <message>
        <source>PTT:</source>
        <translation>PTT:</translation>
    </message>
    <message>
        <source>PTT line:</source>
        <translation>Линия PTT:</translation>
    </message>
    <message>
        <source>PTT port:</source>
        <translation>PTT-порт:</translation>
    </message>
    <message>
        <source>PTT port baud:</source>
        <translation>Скорость PTT-порта:</translation>
    </message>
    <message>
        <source>Frequency/mode:</source>
        <translation>Частота/модуляция:</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Микрофон</translation>
    </message>
    <message>
        <source>USB (DATA)</source>
        <translation>USB (DATA)</translation>
    </message>
    <message>
        <source>TX audio:</source>
        <translation>TX-аудио:</translation>
    </message>
    <message>
        <source>Manage power</source>
        <translation>Управлять мощностью</translation>
    </message>
    <message>
        <source> W</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Power limit, W:</source>
        <translation>Порог мощности, Вт:</translation>
    </message>
    <message>
        <source>rigctld host:</source>
        <translation>Адрес rigctld:</translation>
    </message>
    <message>
        <source>rigctld port:</source>
        <translation>Порт rigctld:</translation>
    </message>
    <message>
        <source>Audio uses the sound card (USB Audio of the same transceiver). CAT protocol sends raw commands over the serial port; rigctld needs a running rigctld (Hamlib). IC-78: no power/DATA/CAT PTT. IC-718: no DATA/CAT PTT. Use RTS/DTR or a separate PTT port.</source>
        <translation>Аудио идёт через звуковую карту (USB Audio того же трансивера). Протокол CAT шлёт raw-команды по последовательному порту; rigctld требует запущенного rigctld (Hamlib). IC-78: без мощности/DATA/CAT PTT. IC-718: без DATA/CAT PTT. PTT — линией RTS/DTR или отдельным портом.</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(нет)</translation>
    </message>
</context>
<context>
    <name>ServerPage</name>
    <message>
        <source>Login</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Никнейм</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Повторите пароль</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Stations on the air…</source>
        <translation>Станции в эфире…</translation>
    </message>
    <message>
        <source>Logged in since:</source>
        <translation>Логин с:</translation>
    </message>
    <message>
        <source>Station bound since:</source>
        <translation>Станция привязана с:</translation>
    </message>
    <message>
        <source>Publish incoming</source>
        <translation>Публиковать входящие</translation>
    </message>
    <message>
        <source>Publish outgoing</source>
        <translation>Публиковать исходящие</translation>
    </message>
    <message>
        <source>Min SNR, dB</source>
        <translation>Мин. SNR, дБ</translation>
    </message>
    <message>
        <source>types, comma-separated; empty — all</source>
        <translation>типы через запятую; пусто — все</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Типы</translation>
    </message>
    <message>
        <source>any addressing</source>
        <translation>вся адресация</translation>
    </message>
    <message>
        <source>to me</source>
        <translation>мне</translation>
    </message>
    <message>
        <source>to group</source>
        <translation>группе</translation>
    </message>
    <message>
        <source>broadcast</source>
        <translation>всем</translation>
    </message>
    <message>
        <source>Addressing</source>
        <translation>Адресация</translation>
    </message>
    <message>
        <source>allow senders, comma-separated; empty — all</source>
        <translation>разрешённые отправители через запятую; пусто — все</translation>
    </message>
    <message>
        <source>Allow senders</source>
        <translation>Разрешённые отправители</translation>
    </message>
    <message>
        <source>deny senders, comma-separated; empty — none</source>
        <translation>запрещённые отправители через запятую; пусто — нет</translation>
    </message>
    <message>
        <source>Deny senders</source>
        <translation>Запрещённые отправители</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message>
        <source>The passwords entered do not match.</source>
        <translation>Введённые пароли не совпадают.</translation>
    </message>
    <message>
        <source>QTHLOC required</source>
        <translation>Требуется QTHLOC</translation>
    </message>
    <message>
        <source>Without QTHLOC publishing is unavailable. Fill QTHLOC in the profile.</source>
        <translation>Без QTHLOC публикация недоступна. Заполните QTHLOC в профиле.</translation>
    </message>
</context>
<context>
    <name>TciPage</name>
    <message>
        <source>TCI host:</source>
        <translation>Адрес TCI:</translation>
    </message>
    <message>
        <source>TCI port:</source>
        <translation>Порт TCI:</translation>
    </message>
    <message>
        <source>Manage power (DRIVE)</source>
        <translation>Управлять мощностью (DRIVE)</translation>
    </message>
    <message>
        <source>Use TLS (wss://)</source>
        <translation>Использовать TLS (wss://)</translation>
    </message>
    <message>
        <source> W</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Power limit, W:</source>
        <translation>Порог мощности, Вт:</translation>
    </message>
    <message>
        <source>off</source>
        <translation>выкл</translation>
    </message>
    <message>
        <source>on</source>
        <translation>вкл</translation>
    </message>
    <message>
        <source>do not send</source>
        <translation>не отправлять</translation>
    </message>
</context>
</TS>
