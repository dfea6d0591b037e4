<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name></name>
    <message id="common.cancel">
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message id="common.ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="common.save">
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message id="common.create">
        <source>Create</source>
        <extracomment>Button that creates a new record.</extracomment>
        <translation>Создать</translation>
    </message>
    <message id="common.settings">
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message id="common.account">
        <source>Account</source>
        <extracomment>The user&apos;s account: drawer entry, page title and the header&apos;s name when no user is known.</extracomment>
        <translation>Аккаунт</translation>
    </message>
    <message id="common.name">
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message id="common.email">
        <source>Email</source>
        <extracomment>Label of an e-mail address field or row; also the sign-in tab.</extracomment>
        <translation>Эл. почта</translation>
    </message>
    <message id="common.password">
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message id="common.code">
        <source>Code</source>
        <extracomment>The access code an administrator hands out; also the sign-in tab.</extracomment>
        <translation>Код</translation>
    </message>
    <message id="common.plan">
        <source>Plan</source>
        <extracomment>A subscription plan.</extracomment>
        <translation>Тариф</translation>
    </message>
    <message id="common.subscription">
        <source>Subscription</source>
        <translation>Подписка</translation>
    </message>
    <message id="common.interval">
        <source>Interval</source>
        <extracomment>Billing interval of a plan, e.g. month.</extracomment>
        <translation>Период</translation>
    </message>
    <message id="common.traffic_limit">
        <source>Traffic Limit</source>
        <translation>Лимит трафика</translation>
    </message>
    <message id="common.notes">
        <source>Notes</source>
        <translation>Примечания</translation>
    </message>
    <message id="common.download">
        <source>Download</source>
        <extracomment>Downloaded traffic; a card or tile title above an amount of data.</extracomment>
        <translation>Скачано</translation>
    </message>
    <message id="common.upload">
        <source>Upload</source>
        <extracomment>Uploaded traffic; a card or tile title above an amount of data.</extracomment>
        <translation>Отправлено</translation>
    </message>
    <message id="common.total_traffic">
        <source>Total Traffic</source>
        <translation>Общий трафик</translation>
    </message>
    <message id="common.na">
        <source>NA</source>
        <extracomment>Shown in place of a missing value.</extracomment>
        <translation>Н/Д</translation>
    </message>
    <message id="common.n_a">
        <source>N/A</source>
        <extracomment>Shown in place of a missing date or value.</extracomment>
        <translation>Н/Д</translation>
    </message>
    <message id="units.kb">
        <source>KB</source>
        <extracomment>Kilobytes, after a number with two decimals.</extracomment>
        <translation>КБ</translation>
    </message>
    <message id="units.mb">
        <source>MB</source>
        <extracomment>Megabytes, after a number with two decimals.</extracomment>
        <translation>МБ</translation>
    </message>
    <message id="units.gb">
        <source>GB</source>
        <extracomment>Gigabytes, after a number with two decimals.</extracomment>
        <translation>ГБ</translation>
    </message>
    <message id="root.checking_account">
        <source>Checking your account</source>
        <translation>Проверяем ваш аккаунт</translation>
    </message>
    <message id="root.error.something_went_wrong">
        <source>Something went wrong. Please wait and try again.</source>
        <translation>Что-то пошло не так. Подождите и попробуйте ещё раз.</translation>
    </message>
    <message id="root.try_again">
        <source>Try again</source>
        <translation>Повторить попытку</translation>
    </message>
    <message id="home.appbar.language">
        <source>Language</source>
        <extracomment>Tooltip of the language menu.</extracomment>
        <translation>Язык</translation>
    </message>
    <message id="home.drawer.admin_panel">
        <source>Admin Panel</source>
        <translation>Панель администратора</translation>
    </message>
    <message id="home.drawer.logout">
        <source>Logout</source>
        <translation>Выйти</translation>
    </message>
    <message id="home.drawer.log_in">
        <source>Log In</source>
        <translation>Войти</translation>
    </message>
    <message id="home.notifications.title">
        <source>Enable Notifications</source>
        <translation>Включите уведомления</translation>
    </message>
    <message id="home.notifications.message">
        <source>Please enable notifications to receive VPN status updates</source>
        <extracomment>The dialog adds a full stop after this text.</extracomment>
        <translation>Включите уведомления, чтобы получать сведения о состоянии VPN</translation>
    </message>
    <message id="home.notifications.open_settings">
        <source>Open Settings</source>
        <translation>Открыть настройки</translation>
    </message>
    <message id="home.logged_in">
        <source>Logged in successfully</source>
        <translation>Вы успешно вошли в аккаунт</translation>
    </message>
    <message id="vpn.error.select_server_first">
        <source>Please select a server first</source>
        <translation>Сначала выберите сервер</translation>
    </message>
    <message id="vpn.error.cannot_start_now">
        <source>VPN cannot start right now</source>
        <translation>Сейчас невозможно запустить VPN</translation>
    </message>
    <message id="vpn.error.no_internet">
        <source>No internet connection. VPN cannot start.</source>
        <translation>Нет подключения к интернету. Запустить VPN невозможно.</translation>
    </message>
    <message id="vpn.error.start_failed">
        <source>Failed to start VPN</source>
        <translation>Не удалось запустить VPN</translation>
    </message>
    <message id="vpn.error.start_failed_reason">
        <source>Failed to start VPN: %1</source>
        <extracomment>%1 is the technical description of the failure (English).</extracomment>
        <translation>Не удалось запустить VPN: %1</translation>
    </message>
    <message id="vpn.action.subscribe">
        <source>Subscribe</source>
        <extracomment>Action of a message that opens the subscription screen.</extracomment>
        <translation>Подписаться</translation>
    </message>
    <message id="vpn.status.connected">
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message id="vpn.status.disconnected">
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message id="vpn.status.guest_mode">
        <source>Guest mode</source>
        <translation>Гостевой режим</translation>
    </message>
    <message id="vpn.status.traffic_used">
        <source>Traffic Used: %1</source>
        <extracomment>%1 is the amount with its unit, e.g. &quot;1.50 MB&quot;.</extracomment>
        <translation>Использовано трафика: %1</translation>
    </message>
    <message id="vpn.connection_time">
        <source>Connection Time</source>
        <translation>Время подключения</translation>
    </message>
    <message id="vpn.overlay.connecting">
        <source>Connecting</source>
        <extracomment>The overlay appends &quot;...&quot; to this word.</extracomment>
        <translation>Подключение</translation>
    </message>
    <message id="vpn.overlay.disconnecting">
        <source>Disconnecting</source>
        <extracomment>The overlay appends &quot;...&quot; to this word.</extracomment>
        <translation>Отключение</translation>
    </message>
    <message id="vpn.overlay.please_wait">
        <source>Please wait</source>
        <extracomment>The overlay appends &quot;...&quot; to this text.</extracomment>
        <translation>Подождите</translation>
    </message>
    <message id="vpn.get_premium">
        <source>Get Premium</source>
        <translation>Получить премиум</translation>
    </message>
    <message id="servers.title">
        <source>Servers</source>
        <translation>Серверы</translation>
    </message>
    <message id="servers.change_server">
        <source>Change Server</source>
        <translation>Сменить сервер</translation>
    </message>
    <message id="servers.upgrade">
        <source>Upgrade</source>
        <extracomment>Button that opens the subscription screen.</extracomment>
        <translation>Улучшить</translation>
    </message>
    <message id="servers.error.load_failed">
        <source>Failed to load data</source>
        <translation>Не удалось загрузить данные</translation>
    </message>
    <message id="servers.error.stop_failed">
        <source>Failed to stop VPN</source>
        <translation>Не удалось остановить VPN</translation>
    </message>
    <message id="servers.badge.free">
        <source>Free</source>
        <extracomment>Badge of a server that costs nothing.</extracomment>
        <translation>Бесплатно</translation>
    </message>
    <message id="servers.badge.open">
        <source>OPEN</source>
        <extracomment>Badge of a paid server the user may use.</extracomment>
        <translation>ОТКРЫТ</translation>
    </message>
    <message id="servers.badge.locked">
        <source>LOCKED</source>
        <extracomment>Badge of a paid server the user may not use.</extracomment>
        <translation>ЗАКРЫТ</translation>
    </message>
    <message id="servers.card.connect">
        <source>Connect</source>
        <translation>Подключиться</translation>
    </message>
    <message id="servers.card.stop">
        <source>Stop</source>
        <translation>Отключиться</translation>
    </message>
    <message id="subscription.title">
        <source>Upgrade / Subscribe</source>
        <translation>Улучшить / Подписаться</translation>
    </message>
    <message id="subscription.login_required">
        <source>You need to log in first to view or upgrade your subscription.</source>
        <translation>Чтобы просмотреть или улучшить подписку, сначала войдите в аккаунт.</translation>
    </message>
    <message id="subscription.go_to_sign_in">
        <source>Go to Sign In</source>
        <translation>Перейти ко входу</translation>
    </message>
    <message id="subscription.error.load_failed">
        <source>Failed to load plans</source>
        <translation>Не удалось загрузить тарифы</translation>
    </message>
    <message id="subscription.plan.free">
        <source>Free</source>
        <extracomment>Price of a plan that costs nothing.</extracomment>
        <translation>Бесплатно</translation>
    </message>
    <message id="subscription.plan.free_tier">
        <source>Free tier: limited monthly usage</source>
        <translation>Бесплатный тариф: ограниченный объём в месяц</translation>
    </message>
    <message id="subscription.plan.premium">
        <source>Premium plan — unlimited usage</source>
        <translation>Премиум-тариф — без ограничений</translation>
    </message>
    <message id="subscription.plan.active_until">
        <source>Active until: %1</source>
        <extracomment>%1 is a date written as year-month-day in digits.</extracomment>
        <translation>Действует до: %1</translation>
    </message>
    <message id="subscription.plan.current_plan">
        <source>Current Plan</source>
        <extracomment>Disabled button of the plan the user already has.</extracomment>
        <translation>Текущий тариф</translation>
    </message>
    <message id="subscription.plan.current">
        <source>Current</source>
        <extracomment>Button of a free plan.</extracomment>
        <translation>Текущий</translation>
    </message>
    <message id="subscription.plan.upgrade">
        <source>Upgrade</source>
        <extracomment>Button that buys this plan.</extracomment>
        <translation>Улучшить</translation>
    </message>
    <message id="subscription.error.not_authenticated">
        <source>Not authenticated</source>
        <translation>Требуется вход в аккаунт</translation>
    </message>
    <message id="subscription.error.no_checkout_url">
        <source>No checkout url returned</source>
        <translation>Ссылка на оплату не получена</translation>
    </message>
    <message id="subscription.error.launch_failed">
        <source>Could not launch checkout URL</source>
        <translation>Не удалось открыть ссылку на оплату</translation>
    </message>
    <message id="subscription.activated">
        <source>Subscription activated!</source>
        <translation>Подписка активирована!</translation>
    </message>
    <message id="auth.back">
        <source>Back</source>
        <extracomment>Tooltip of the back button of the sign-in and sign-up pages.</extracomment>
        <translation>Назад</translation>
    </message>
    <message id="auth.sign_in.title">
        <source>Sign In</source>
        <extracomment>Title of the sign-in page.</extracomment>
        <translation>Вход</translation>
    </message>
    <message id="auth.sign_in.action">
        <source>Sign In</source>
        <extracomment>Button and link that sign in.</extracomment>
        <translation>Войти</translation>
    </message>
    <message id="auth.sign_in.subtitle">
        <source>Sign in with email and password or with your access code.</source>
        <translation>Войдите с помощью эл. почты и пароля или кода доступа.</translation>
    </message>
    <message id="auth.access_code">
        <source>Access Code</source>
        <translation>Код доступа</translation>
    </message>
    <message id="auth.error.enter_your_code">
        <source>Enter your code</source>
        <translation>Введите код</translation>
    </message>
    <message id="auth.code_note">
        <source>Enter the code given to you by the admin. You only need to do this once on this device.</source>
        <translation>Введите код, выданный администратором. На этом устройстве это нужно сделать только один раз.</translation>
    </message>
    <message id="auth.log_in_with_code">
        <source>Log In With Code</source>
        <translation>Войти по коду</translation>
    </message>
    <message id="auth.get_key">
        <source>Get Key</source>
        <extracomment>Opens the support chat where users obtain an access code.</extracomment>
        <translation>Получить ключ</translation>
    </message>
    <message id="auth.error.telegram">
        <source>Could not open Telegram.</source>
        <translation>Не удалось открыть Telegram.</translation>
    </message>
    <message id="auth.error.invalid_email">
        <source>Enter a valid email</source>
        <translation>Введите корректный адрес эл. почты</translation>
    </message>
    <message id="auth.error.password_too_short">
        <source>Min 6 chars</source>
        <translation>Минимум 6 символов</translation>
    </message>
    <message id="auth.remember_me">
        <source>Remember me</source>
        <translation>Запомнить меня</translation>
    </message>
    <message id="auth.forgot_password.link">
        <source>Forgot password?</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message id="auth.no_account">
        <source>Don&apos;t have an account?</source>
        <translation>Нет аккаунта?</translation>
    </message>
    <message id="auth.sign_up.link">
        <source>Sign up</source>
        <translation>Зарегистрироваться</translation>
    </message>
    <message id="auth.forgot_password.title">
        <source>Forgot Password</source>
        <translation>Восстановление пароля</translation>
    </message>
    <message id="auth.forgot_password.message">
        <source>Enter your email and we will send you a reset link or token.</source>
        <translation>Введите адрес эл. почты, и мы отправим ссылку или токен для сброса пароля.</translation>
    </message>
    <message id="auth.forgot_password.send">
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message id="auth.forgot_password.sent">
        <source>Reset instructions have been sent to your email.</source>
        <translation>Инструкции по сбросу пароля отправлены на вашу почту.</translation>
    </message>
    <message id="auth.sign_up.title">
        <source>Create Account</source>
        <extracomment>Title and heading of the sign-up page.</extracomment>
        <translation>Создание аккаунта</translation>
    </message>
    <message id="auth.sign_up.action">
        <source>Create Account</source>
        <extracomment>Button that signs up.</extracomment>
        <translation>Создать аккаунт</translation>
    </message>
    <message id="auth.sign_up.subtitle">
        <source>Create your account to start managing your VPN access.</source>
        <translation>Создайте аккаунт, чтобы управлять доступом к VPN.</translation>
    </message>
    <message id="auth.full_name">
        <source>Full name</source>
        <translation>Полное имя</translation>
    </message>
    <message id="auth.error.enter_name">
        <source>Enter your name</source>
        <translation>Введите имя</translation>
    </message>
    <message id="auth.confirm_password">
        <source>Confirm password</source>
        <translation>Подтверждение пароля</translation>
    </message>
    <message id="auth.error.passwords_mismatch">
        <source>Passwords do not match</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message id="auth.have_account">
        <source>Already have an account?</source>
        <translation>Уже есть аккаунт?</translation>
    </message>
    <message id="auth.code_dialog.enter_code">
        <source>Enter code</source>
        <extracomment>Label of the code field in the access-code dialog.</extracomment>
        <translation>Введите код</translation>
    </message>
    <message id="auth.code_dialog.later">
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message id="auth.code_dialog.error.empty">
        <source>Please enter your code</source>
        <translation>Пожалуйста, введите код</translation>
    </message>
    <message id="account.no_email">
        <source>No email available</source>
        <translation>Эл. почта не указана</translation>
    </message>
    <message id="account.no_subscription">
        <source>No subscription</source>
        <translation>Нет подписки</translation>
    </message>
    <message id="account.no_active_plan">
        <source>No active plan</source>
        <translation>Нет активного тарифа</translation>
    </message>
    <message id="account.administrator">
        <source>Administrator</source>
        <translation>Администратор</translation>
    </message>
    <message id="account.personal_information">
        <source>Personal Information</source>
        <translation>Личные данные</translation>
    </message>
    <message id="account.no_user_data">
        <source>No user data available</source>
        <translation>Нет данных пользователя</translation>
    </message>
    <message id="account.status">
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message id="account.status.active">
        <source>Active</source>
        <extracomment>Status of the user&apos;s account.</extracomment>
        <translation>Активен</translation>
    </message>
    <message id="account.status.inactive">
        <source>Inactive</source>
        <extracomment>Status of the user&apos;s account.</extracomment>
        <translation>Неактивен</translation>
    </message>
    <message id="account.usage">
        <source>Account Usage</source>
        <translation>Использование аккаунта</translation>
    </message>
    <message id="account.devices_count">
        <source>Devices Count</source>
        <translation>Количество устройств</translation>
    </message>
    <message id="account.device_usage">
        <source>Current Device Usage</source>
        <translation>Использование на этом устройстве</translation>
    </message>
    <message id="account.current_plan">
        <source>Current Plan</source>
        <extracomment>Section title.</extracomment>
        <translation>Текущий тариф</translation>
    </message>
    <message id="account.assigned_plan">
        <source>Assigned plan</source>
        <extracomment>Shown when an active subscription has no plan the app knows.</extracomment>
        <translation>Назначенный тариф</translation>
    </message>
    <message id="account.upgrade_plan">
        <source>Upgrade Plan</source>
        <translation>Улучшить тариф</translation>
    </message>
    <message id="account.loading_plans">
        <source>Loading Plans...</source>
        <translation>Загрузка тарифов...</translation>
    </message>
    <message id="account.subscription_dates">
        <source>Subscription Dates</source>
        <translation>Даты подписки</translation>
    </message>
    <message id="account.no_subscription_data">
        <source>No subscription data available</source>
        <translation>Нет данных о подписке</translation>
    </message>
    <message id="account.started_at">
        <source>Started At</source>
        <translation>Дата начала</translation>
    </message>
    <message id="account.ends_at">
        <source>Ends At</source>
        <translation>Дата окончания</translation>
    </message>
    <message id="account.renewed_at">
        <source>Renewed At</source>
        <translation>Дата продления</translation>
    </message>
    <message id="account.canceled_at">
        <source>Canceled At</source>
        <translation>Дата отмены</translation>
    </message>
    <message id="account.subscription_history">
        <source>Subscription History</source>
        <translation>История подписок</translation>
    </message>
    <message id="account.no_subscription_history">
        <source>No subscription history available</source>
        <translation>История подписок пуста</translation>
    </message>
    <message id="account.unknown_plan">
        <source>Unknown Plan</source>
        <translation>Неизвестный тариф</translation>
    </message>
    <message id="account.price">
        <source>Price</source>
        <translation>Цена</translation>
    </message>
    <message id="settings.error.open_failed">
        <source>Failed to open settings:
%1</source>
        <extracomment>%1 is the technical description of the failure.</extracomment>
        <translation>Не удалось открыть настройки:
%1</translation>
    </message>
    <message id="settings.windows.title">
        <source>Windows settings</source>
        <translation>Настройки Windows</translation>
    </message>
    <message id="settings.mode.allow">
        <source>Allow selected apps only</source>
        <extracomment>Mode in which only the listed applications use the VPN.</extracomment>
        <translation>Разрешить только выбранные приложения</translation>
    </message>
    <message id="settings.mode.allow.description">
        <source>Only selected .exe files will use VPN.</source>
        <translation>Только выбранные файлы .exe будут использовать VPN.</translation>
    </message>
    <message id="settings.mode.disallow">
        <source>Disallow selected apps</source>
        <extracomment>Mode in which the listed applications bypass the VPN.</extracomment>
        <translation>Исключить выбранные приложения</translation>
    </message>
    <message id="settings.mode.disallow.description">
        <source>Selected .exe files will bypass VPN.</source>
        <translation>Выбранные файлы .exe будут работать в обход VPN.</translation>
    </message>
    <message id="settings.executable_path">
        <source>Executable path</source>
        <translation>Путь к исполняемому файлу</translation>
    </message>
    <message id="settings.browse">
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message id="settings.no_apps">
        <source>No apps selected</source>
        <translation>Приложения не выбраны</translation>
    </message>
    <message id="settings.select_application">
        <source>Select Application</source>
        <extracomment>Title of the file picker.</extracomment>
        <translation>Выбор приложения</translation>
    </message>
    <message id="settings.error.browse_failed">
        <source>Browse failed: %1</source>
        <extracomment>%1 is the technical description of the failure.</extracomment>
        <translation>Не удалось выбрать файл: %1</translation>
    </message>
    <message id="settings.saved">
        <source>Settings saved. Reconnect VPN to apply changes.</source>
        <translation>Настройки сохранены. Переподключите VPN, чтобы применить изменения.</translation>
    </message>
    <message id="settings.error.save_failed">
        <source>Save failed: %1</source>
        <extracomment>%1 is the technical description of the failure.</extracomment>
        <translation>Не удалось сохранить: %1</translation>
    </message>
    <message id="admin.title">
        <source>Admin</source>
        <extracomment>Title of the console&apos;s access-denied page.</extracomment>
        <translation>Администрирование</translation>
    </message>
    <message id="admin.access_denied">
        <source>Access denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message id="admin.console.title">
        <source>Admin - %1</source>
        <extracomment>%1 is the tab title, which stays in English.</extracomment>
        <translation>Администрирование — %1</translation>
    </message>
    <message id="admin.nav.plans">
        <source>Plans</source>
        <translation>Тарифы</translation>
    </message>
    <message id="admin.nav.servers">
        <source>Servers</source>
        <translation>Серверы</translation>
    </message>
    <message id="admin.nav.users">
        <source>users</source>
        <translation>Пользователи</translation>
    </message>
    <message id="admin.nav.devices">
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message id="admin.nav.audit">
        <source>Audit</source>
        <translation>Аудит</translation>
    </message>
    <message id="admin.users.search">
        <source>Search users</source>
        <translation>Поиск пользователей</translation>
    </message>
    <message id="admin.users.email_line">
        <source>Email: %1</source>
        <translation>Эл. почта: %1</translation>
    </message>
    <message id="admin.users.code_line">
        <source>Code: %1</source>
        <translation>Код: %1</translation>
    </message>
    <message id="admin.users.devices_line">
        <source>Devices: %1</source>
        <extracomment>%1 is a number of devices.</extracomment>
        <translation>Устройства: %1</translation>
    </message>
    <message id="admin.users.down_line">
        <source>Down: %1</source>
        <extracomment>%1 is an amount of data with its unit.</extracomment>
        <translation>Скачано: %1</translation>
    </message>
    <message id="admin.users.up_line">
        <source>Up: %1</source>
        <extracomment>%1 is an amount of data with its unit.</extracomment>
        <translation>Отправлено: %1</translation>
    </message>
    <message id="admin.users.assign_plan">
        <source>Assign Plan</source>
        <translation>Назначить тариф</translation>
    </message>
    <message id="admin.users.create_title">
        <source>Create User</source>
        <translation>Создание пользователя</translation>
    </message>
    <message id="admin.users.code_hint">
        <source>Example: ABC123</source>
        <translation>Например: ABC123</translation>
    </message>
    <message id="admin.users.no_plan">
        <source>No plan</source>
        <translation>Без тарифа</translation>
    </message>
    <message id="admin.users.subscription_free">
        <source>Free</source>
        <extracomment>Kind of subscription.</extracomment>
        <translation>Бесплатная</translation>
    </message>
    <message id="admin.users.subscription_active">
        <source>Active</source>
        <extracomment>Kind of subscription.</extracomment>
        <translation>Активная</translation>
    </message>
    <message id="admin.users.active">
        <source>Active</source>
        <extracomment>Switch: the user may sign in.</extracomment>
        <translation>Активен</translation>
    </message>
    <message id="admin.users.is_admin">
        <source>Is Admin</source>
        <extracomment>Switch: the user is an administrator.</extracomment>
        <translation>Администратор</translation>
    </message>
    <message id="admin.users.code_required">
        <source>Code is required</source>
        <translation>Укажите код</translation>
    </message>
    <message id="admin.users.assign_title">
        <source>Assign plan to %1</source>
        <extracomment>%1 is the user&apos;s name.</extracomment>
        <translation>Назначить тариф пользователю %1</translation>
    </message>
    <message id="admin.users.assigned_by_admin">
        <source>Assigned by admin</source>
        <extracomment>Default note stored with the assignment.</extracomment>
        <translation>Назначено администратором</translation>
    </message>
    <message id="admin.users.assign">
        <source>Assign</source>
        <translation>Назначить</translation>
    </message>
    <message id="admin.devices.attach_title">
        <source>Attach User</source>
        <translation>Привязка пользователя</translation>
    </message>
    <message id="admin.devices.user">
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message id="admin.devices.attach">
        <source>Attach</source>
        <translation>Привязать</translation>
    </message>
    <message id="admin.devices.create_title">
        <source>Create Device</source>
        <translation>Создание устройства</translation>
    </message>
    <message id="admin.devices.edit_title">
        <source>Edit Device</source>
        <translation>Редактирование устройства</translation>
    </message>
    <message id="admin.devices.device_uid">
        <source>Device UID</source>
        <translation>UID устройства</translation>
    </message>
    <message id="admin.devices.no_user">
        <source>No User</source>
        <translation>Без пользователя</translation>
    </message>
    <message id="admin.devices.platform">
        <source>Platform</source>
        <translation>Платформа</translation>
    </message>
    <message id="admin.devices.xray_client_uuid">
        <source>Xray Client UUID</source>
        <translation>UUID клиента Xray</translation>
    </message>
    <message id="admin.devices.xray_email">
        <source>Xray Email</source>
        <translation>Эл. почта Xray</translation>
    </message>
    <message id="admin.devices.download_bytes">
        <source>Download Bytes</source>
        <translation>Скачано, байт</translation>
    </message>
    <message id="admin.devices.upload_bytes">
        <source>Upload Bytes</source>
        <translation>Отправлено, байт</translation>
    </message>
    <message id="admin.devices.last_seen_at">
        <source>Last Seen At</source>
        <translation>Последняя активность</translation>
    </message>
    <message id="admin.devices.active">
        <source>Active</source>
        <extracomment>Switch: the device may connect.</extracomment>
        <translation>Активно</translation>
    </message>
    <message id="admin.servers.create_title">
        <source>Create Server</source>
        <translation>Создание сервера</translation>
    </message>
    <message id="admin.servers.edit_title">
        <source>Edit Server</source>
        <translation>Редактирование сервера</translation>
    </message>
    <message id="admin.servers.host">
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message id="admin.servers.port">
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message id="admin.servers.type">
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message id="admin.servers.cert_domain">
        <source>Cert domain</source>
        <translation>Домен сертификата</translation>
    </message>
    <message id="admin.servers.fingerprint">
        <source>Fingerprint</source>
        <extracomment>TLS fingerprint setting of the server (the engine&apos;s &quot;fingerprint&quot;).</extracomment>
        <translation>Отпечаток</translation>
    </message>
    <message id="admin.servers.public_key">
        <source>Public key</source>
        <translation>Открытый ключ</translation>
    </message>
    <message id="admin.servers.short_id">
        <source>Short id</source>
        <translation>Короткий ID</translation>
    </message>
    <message id="admin.servers.country">
        <source>Country</source>
        <translation>Страна</translation>
    </message>
    <message id="admin.servers.flag">
        <source>Flag</source>
        <extracomment>The country flag shown with the server.</extracomment>
        <translation>Флаг</translation>
    </message>
    <message id="admin.servers.payment_type">
        <source>Payment type</source>
        <translation>Тип оплаты</translation>
    </message>
    <message id="admin.servers.payment_free">
        <source>Free</source>
        <extracomment>Payment type of a server.</extracomment>
        <translation>Бесплатный</translation>
    </message>
    <message id="admin.servers.payment_paid">
        <source>Paid</source>
        <extracomment>Payment type of a server.</extracomment>
        <translation>Платный</translation>
    </message>
    <message id="admin.servers.public">
        <source>Public</source>
        <translation>Публичный</translation>
    </message>
    <message id="admin.servers.traffic_used">
        <source>Traffic used</source>
        <translation>Использовано трафика</translation>
    </message>
    <message id="admin.servers.traffic_limit">
        <source>Traffic limit</source>
        <translation>Лимит трафика</translation>
    </message>
    <message id="admin.servers.sni">
        <source>Sni</source>
        <extracomment>Written &quot;SNI&quot; in the other languages.</extracomment>
        <translation>SNI</translation>
    </message>
    <message id="admin.servers.uuid">
        <source>uuid</source>
        <extracomment>Written &quot;UUID&quot; in the other languages.</extracomment>
        <translation>UUID</translation>
    </message>
    <message id="admin.servers.protocol_type">
        <source>Protocol type</source>
        <translation>Тип протокола</translation>
    </message>
    <message id="admin.servers.security">
        <source>Security</source>
        <translation>Безопасность</translation>
    </message>
    <message id="admin.servers.flow">
        <source>Flow</source>
        <extracomment>Xray flow setting of the server (the engine&apos;s &quot;flow&quot;).</extracomment>
        <translation>Поток</translation>
    </message>
    <message id="admin.servers.encryption">
        <source>Encryption</source>
        <translation>Шифрование</translation>
    </message>
    <message id="admin.servers.ssh_bin">
        <source>SSH Bin</source>
        <translation>Исполняемый файл SSH</translation>
    </message>
    <message id="admin.servers.ssh_user">
        <source>SSH User</source>
        <translation>Пользователь SSH</translation>
    </message>
    <message id="admin.servers.ssh_key">
        <source>SSH Key</source>
        <translation>Ключ SSH</translation>
    </message>
    <message id="admin.servers.ssh_config_path">
        <source>SSH Config Path</source>
        <translation>Путь к конфигурации SSH</translation>
    </message>
    <message id="admin.servers.xray_bin_path">
        <source>Xray Bin Path</source>
        <translation>Путь к исполняемому файлу Xray</translation>
    </message>
    <message id="admin.servers.xray_stats_server">
        <source>Xray Stats Server</source>
        <translation>Сервер статистики Xray</translation>
    </message>
    <message id="admin.servers.ssh_timeout">
        <source>SSH Timeout</source>
        <translation>Тайм-аут SSH</translation>
    </message>
    <message id="admin.plans.search">
        <source>Search plans</source>
        <translation>Поиск тарифов</translation>
    </message>
    <message id="admin.plans.new">
        <source>New</source>
        <extracomment>Button that creates a plan.</extracomment>
        <translation>Новый</translation>
    </message>
    <message id="admin.plans.create_title">
        <source>Create Plan</source>
        <translation>Создание тарифа</translation>
    </message>
    <message id="admin.plans.edit_title">
        <source>Edit Plan</source>
        <translation>Редактирование тарифа</translation>
    </message>
    <message id="admin.plans.key">
        <source>Key</source>
        <extracomment>Short unique key of a plan.</extracomment>
        <translation>Ключ</translation>
    </message>
    <message id="admin.plans.price_cents">
        <source>Price cents</source>
        <translation>Цена в центах</translation>
    </message>
    <message id="admin.plans.currency">
        <source>Currency</source>
        <translation>Валюта</translation>
    </message>
    <message id="admin.plans.stripe_price_id">
        <source>Stripe price id</source>
        <translation>ID цены в Stripe</translation>
    </message>
    <message id="admin.audit.unknown_action">
        <source>Unknown action</source>
        <translation>Неизвестное действие</translation>
    </message>
    <message id="admin.audit.ip_line">
        <source>IP: %1</source>
        <extracomment>%1 is an IP address.</extracomment>
        <translation>IP: %1</translation>
    </message>
    <message id="common.show_password">
        <source>Show password</source>
        <extracomment>Tooltip of the eye button of a password field.</extracomment>
        <translation>Показать пароль</translation>
    </message>
    <message id="common.hide_password">
        <source>Hide password</source>
        <extracomment>Tooltip of the eye button of a password field whose text is shown.</extracomment>
        <translation>Скрыть пароль</translation>
    </message>
    <message id="common.dismiss">
        <source>Dismiss</source>
        <extracomment>Tooltip of the button that closes a message.</extracomment>
        <translation>Закрыть</translation>
    </message>
    <message id="units.tb">
        <source>TB</source>
        <extracomment>Terabytes, after a number with two decimals.</extracomment>
        <translation>ТБ</translation>
    </message>
    <message id="servers.back">
        <source>Back</source>
        <extracomment>Tooltip of the servers screen&apos;s back button.</extracomment>
        <translation>Назад</translation>
    </message>
    <message id="servers.refresh">
        <source>Refresh</source>
        <extracomment>Tooltip of the button that reloads the server list.</extracomment>
        <translation>Обновить</translation>
    </message>
    <message id="servers.empty">
        <source>No servers available</source>
        <translation>Нет доступных серверов</translation>
    </message>
    <message id="servers.retry">
        <source>Try again</source>
        <extracomment>Button that loads the server list again.</extracomment>
        <translation>Повторить</translation>
    </message>
    <message id="home.appbar.open_menu">
        <source>Open navigation menu</source>
        <extracomment>Tooltip of the button that opens the drawer.</extracomment>
        <translation>Открыть меню навигации</translation>
    </message>
    <message id="home.appbar.theme">
        <source>Switch theme</source>
        <extracomment>Tooltip of the button that switches between the light and the dark theme.</extracomment>
        <translation>Сменить тему</translation>
    </message>
    <message id="settings.error.too_many_apps">
        <source>At most %1 applications can be selected.</source>
        <extracomment>%1 is the largest number of applications the list takes.</extracomment>
        <translation>Можно выбрать не более %1 приложений.</translation>
    </message>
    <message id="settings.back">
        <source>Back</source>
        <extracomment>Tooltip of the arrow that leaves the settings screen.</extracomment>
        <translation>Назад</translation>
    </message>
    <message id="settings.remove">
        <source>Remove</source>
        <extracomment>Tooltip of the button that takes an application off the list.</extracomment>
        <translation>Удалить</translation>
    </message>
    <message id="settings.windows.exe_filter">
        <source>Applications</source>
        <extracomment>Name of the file picker&apos;s filter for Windows programs; &quot; (*.exe)&quot; follows it.</extracomment>
        <translation>Приложения</translation>
    </message>
    <message id="settings.linux.title">
        <source>Linux settings</source>
        <translation>Настройки Linux</translation>
    </message>
    <message id="settings.linux.allow_description">
        <source>Only selected applications will use VPN.</source>
        <translation>Только выбранные приложения будут использовать VPN.</translation>
    </message>
    <message id="settings.linux.disallow_description">
        <source>Selected applications will bypass VPN.</source>
        <translation>Выбранные приложения будут работать в обход VPN.</translation>
    </message>
    <message id="settings.linux.not_executable">
        <source>Not an executable file: %1</source>
        <extracomment>%1 is the path of the file the user picked.</extracomment>
        <translation>Это не исполняемый файл: %1</translation>
    </message>
    <message id="settings.windows.not_exe">
        <source>Not an .exe file: %1</source>
        <extracomment>%1 is the path of the file the user picked.</extracomment>
        <translation>Это не файл .exe: %1</translation>
    </message>
    <message id="settings.already_listed">
        <source>%1 is already in the list.</source>
        <extracomment>%1 is the name of the application the user picked a second time.</extracomment>
        <translation>%1 уже есть в списке.</translation>
    </message>
    <message id="admin.back">
        <source>Back</source>
        <extracomment>Tooltip of the button that leaves the console.</extracomment>
        <translation>Назад</translation>
    </message>
    <message id="admin.pager.previous">
        <source>Previous page</source>
        <extracomment>Tooltip of the pager&apos;s button to the previous page of a list.</extracomment>
        <translation>Предыдущая страница</translation>
    </message>
    <message id="admin.pager.next">
        <source>Next page</source>
        <extracomment>Tooltip of the pager&apos;s button to the next page of a list.</extracomment>
        <translation>Следующая страница</translation>
    </message>
    <message id="admin.edit">
        <source>Edit</source>
        <extracomment>Tooltip of the button that edits a server or plan.</extracomment>
        <translation>Изменить</translation>
    </message>
    <message id="admin.delete">
        <source>Delete</source>
        <extracomment>Tooltip of the button that deletes a server or plan (after asking).</extracomment>
        <translation>Удалить</translation>
    </message>
    <message id="admin.users.empty">
        <source>No users found</source>
        <translation>Пользователи не найдены</translation>
    </message>
    <message id="admin.devices.empty">
        <source>No devices found</source>
        <translation>Устройства не найдены</translation>
    </message>
    <message id="admin.servers.empty">
        <source>No servers yet</source>
        <translation>Серверов пока нет</translation>
    </message>
    <message id="admin.plans.empty">
        <source>No plans found</source>
        <translation>Тарифы не найдены</translation>
    </message>
    <message id="admin.audit.empty">
        <source>The audit log is empty</source>
        <translation>Журнал аудита пуст</translation>
    </message>
    <message id="subscription.checkout.waiting">
        <source>Finish the payment in your browser. This screen updates once it is confirmed.</source>
        <extracomment>Shown while the app waits for the payment made on the checkout page in the browser.</extracomment>
        <translation>Завершите оплату в браузере. Этот экран обновится после её подтверждения.</translation>
    </message>
    <message id="subscription.back">
        <source>Back</source>
        <extracomment>Tooltip of the subscription screen&apos;s back button.</extracomment>
        <translation>Назад</translation>
    </message>
    <message id="account.unlimited">
        <source>Unlimited</source>
        <extracomment>Traffic allowance of a plan that has none.</extracomment>
        <translation>Без ограничений</translation>
    </message>
    <message id="account.back">
        <source>Back</source>
        <extracomment>Tooltip of the account page&apos;s back button.</extracomment>
        <translation>Назад</translation>
    </message>
    <message id="account.refresh">
        <source>Refresh</source>
        <extracomment>Tooltip of the button that loads the account page again.</extracomment>
        <translation>Обновить</translation>
    </message>
    <message id="units.b">
        <source>B</source>
        <extracomment>Bytes, after a whole number.</extracomment>
        <translation>Б</translation>
    </message>
    <message id="settings.effect.every_app">
        <source>Every app uses the VPN.</source>
        <extracomment>What the next connection does while no application is listed, whatever the mode.</extracomment>
        <translation>Все приложения используют VPN.</translation>
    </message>
    <message id="settings.effect.only_listed">
        <source>Only the apps below use the VPN.</source>
        <extracomment>Above the list in the mode where only the listed applications use the VPN.</extracomment>
        <translation>VPN используют только приложения ниже.</translation>
    </message>
    <message id="settings.effect.all_but_listed">
        <source>Every app uses the VPN except the ones below.</source>
        <extracomment>Above the list in the mode where the listed applications bypass the VPN.</extracomment>
        <translation>VPN используют все приложения, кроме указанных ниже.</translation>
    </message>
    <message id="filepicker.parent_folder">
        <source>Parent folder</source>
        <extracomment>Tooltip of the button that opens the folder above the one shown.</extracomment>
        <translation>Папка выше</translation>
    </message>
    <message id="filepicker.home_folder">
        <source>Home folder</source>
        <extracomment>Tooltip of the button that opens the user&apos;s home folder.</extracomment>
        <translation>Домашняя папка</translation>
    </message>
    <message id="filepicker.location">
        <source>Location</source>
        <extracomment>Label of the field with the path of the folder shown; a typed path opens there.</extracomment>
        <translation>Расположение</translation>
    </message>
    <message id="filepicker.error.missing">
        <source>Nothing is at this path.</source>
        <extracomment>Under the path field when the typed path leads to no folder or file.</extracomment>
        <translation>По этому пути ничего нет.</translation>
    </message>
    <message id="filepicker.folder">
        <source>Folder</source>
        <extracomment>Second line of a folder in the list, where files show their size.</extracomment>
        <translation>Папка</translation>
    </message>
    <message id="filepicker.no_match">
        <source>No file here matches the filter.</source>
        <extracomment>A folder that holds no file of the kind asked for.</extracomment>
        <translation>Здесь нет файлов, подходящих под фильтр.</translation>
    </message>
    <message id="filepicker.empty">
        <source>This folder is empty.</source>
        <translation>Эта папка пуста.</translation>
    </message>
    <message id="filepicker.open">
        <source>Open</source>
        <extracomment>Button that opens the chosen folder or picks the chosen file.</extracomment>
        <translation>Открыть</translation>
    </message>
    <message id="admin.session_ended">
        <source>Your session has ended. Sign in again to use the console.</source>
        <extracomment>Shown when the backend no longer accepts the administrator&apos;s session.</extracomment>
        <translation>Сеанс завершён. Войдите снова, чтобы пользоваться консолью.</translation>
    </message>
    <message id="admin.users.disabled">
        <source>Disabled</source>
        <extracomment>Mark on a user who may not sign in.</extracomment>
        <translation>Отключён</translation>
    </message>
    <message id="admin.servers.unavailable">
        <source>Unavailable</source>
        <extracomment>Mark on a server that users cannot connect to.</extracomment>
        <translation>Недоступен</translation>
    </message>
    <message id="admin.servers.hidden">
        <source>Hidden</source>
        <extracomment>Mark on a server that is not listed to users.</extracomment>
        <translation>Скрыт</translation>
    </message>
    <message id="admin.audit.user_id">
        <source>User #%1</source>
        <extracomment>The user who made a change, known only by id; %1 is the id.</extracomment>
        <translation>Пользователь #%1</translation>
    </message>
    <message id="admin.audit.member">
        <source>Field</source>
        <extracomment>Column of the table of changed values: the value&apos;s name.</extracomment>
        <translation>Поле</translation>
    </message>
    <message id="admin.audit.before">
        <source>Before</source>
        <extracomment>Column of the table of changed values: the value before the change.</extracomment>
        <translation>Было</translation>
    </message>
    <message id="admin.audit.after">
        <source>After</source>
        <extracomment>Column of the table of changed values: the value after the change.</extracomment>
        <translation>Стало</translation>
    </message>
    <message id="admin.confirm.cannot_undo">
        <source>This cannot be undone.</source>
        <translation>Это действие нельзя отменить.</translation>
    </message>
    <message id="admin.confirm.delete">
        <source>Delete</source>
        <extracomment>Button that deletes the record the dialog names.</extracomment>
        <translation>Удалить</translation>
    </message>
    <message id="admin.confirm.delete_server">
        <source>Delete server %1?</source>
        <translation>Удалить сервер %1?</translation>
    </message>
    <message id="admin.confirm.delete_plan">
        <source>Delete plan %1?</source>
        <translation>Удалить тариф %1?</translation>
    </message>
    <message id="admin.confirm.delete_device">
        <source>Delete device %1?</source>
        <translation>Удалить устройство %1?</translation>
    </message>
    <message id="admin.confirm.reset_traffic">
        <source>Reset the traffic of device %1?</source>
        <translation>Сбросить трафик устройства %1?</translation>
    </message>
    <message id="admin.confirm.reset_traffic_text">
        <source>Its download and upload counters go back to zero. This cannot be undone.</source>
        <translation>Счётчики загрузки и отдачи обнулятся. Это действие нельзя отменить.</translation>
    </message>
    <message id="admin.confirm.reset">
        <source>Reset</source>
        <extracomment>Button that sets a device&apos;s traffic counters to zero.</extracomment>
        <translation>Сбросить</translation>
    </message>
    <message id="admin.confirm.disable_user">
        <source>Disable user %1?</source>
        <translation>Отключить пользователя %1?</translation>
    </message>
    <message id="admin.confirm.disable_user_text">
        <source>They can no longer sign in or connect until they are enabled again.</source>
        <translation>Пользователь не сможет войти и подключиться, пока его снова не включат.</translation>
    </message>
    <message id="admin.confirm.disable">
        <source>Disable</source>
        <extracomment>Button that disables the user the dialog names.</extracomment>
        <translation>Отключить</translation>
    </message>
    <message id="admin.done.server_created">
        <source>Server %1 created</source>
        <translation>Сервер %1 создан</translation>
    </message>
    <message id="admin.done.server_saved">
        <source>Server %1 saved</source>
        <translation>Сервер %1 сохранён</translation>
    </message>
    <message id="admin.done.server_deleted">
        <source>Server %1 deleted</source>
        <translation>Сервер %1 удалён</translation>
    </message>
    <message id="admin.done.plan_created">
        <source>Plan %1 created</source>
        <translation>Тариф %1 создан</translation>
    </message>
    <message id="admin.done.plan_saved">
        <source>Plan %1 saved</source>
        <translation>Тариф %1 сохранён</translation>
    </message>
    <message id="admin.done.plan_deleted">
        <source>Plan %1 deleted</source>
        <translation>Тариф %1 удалён</translation>
    </message>
    <message id="admin.done.device_created">
        <source>Device %1 created</source>
        <translation>Устройство %1 создано</translation>
    </message>
    <message id="admin.done.device_saved">
        <source>Device %1 saved</source>
        <translation>Устройство %1 сохранено</translation>
    </message>
    <message id="admin.done.device_deleted">
        <source>Device %1 deleted</source>
        <translation>Устройство %1 удалено</translation>
    </message>
    <message id="admin.done.user_created">
        <source>User %1 created</source>
        <translation>Пользователь %1 создан</translation>
    </message>
    <message id="admin.done.user_enabled">
        <source>User %1 enabled</source>
        <translation>Пользователь %1 включён</translation>
    </message>
    <message id="admin.done.user_disabled">
        <source>User %1 disabled</source>
        <translation>Пользователь %1 отключён</translation>
    </message>
    <message id="admin.done.plan_assigned">
        <source>Plan assigned to %1</source>
        <translation>Тариф назначен пользователю %1</translation>
    </message>
    <message id="admin.done.traffic_reset">
        <source>Traffic of device %1 reset</source>
        <translation>Трафик устройства %1 сброшен</translation>
    </message>
    <message id="admin.done.user_attached">
        <source>User attached to device %1</source>
        <translation>Пользователь привязан к устройству %1</translation>
    </message>
    <message id="admin.done.user_detached">
        <source>User detached from device %1</source>
        <translation>Пользователь отвязан от устройства %1</translation>
    </message>
    <message id="vpn.error.service_not_running">
        <source>The Zuvo VPN service is not running.</source>
        <translation>Служба Zuvo VPN не запущена.</translation>
    </message>
    <message id="vpn.error.service_stopped_answering">
        <source>The Zuvo VPN service stopped answering. Please try again.</source>
        <translation>Служба Zuvo VPN перестала отвечать. Попробуйте ещё раз.</translation>
    </message>
    <message id="vpn.error.service_busy">
        <source>The Zuvo VPN service is busy. Please try again in a moment.</source>
        <translation>Служба Zuvo VPN занята. Попробуйте ещё раз чуть позже.</translation>
    </message>
    <message id="vpn.error.service_timeout">
        <source>The Zuvo VPN service did not answer in time. Please try again.</source>
        <translation>Служба Zuvo VPN не ответила вовремя. Попробуйте ещё раз.</translation>
    </message>
    <message id="vpn.error.service_access_denied_group">
        <source>You are not allowed to use the Zuvo VPN service. Add yourself to the zuvo-vpn group, then sign out and sign in again.</source>
        <extracomment>Linux: the user&apos;s account is not in the zuvo-vpn group, which may use the service. Keep the group&apos;s name as it is.</extracomment>
        <translation>У вас нет доступа к службе Zuvo VPN. Добавьте себя в группу zuvo-vpn, затем выйдите из системы и войдите снова.</translation>
    </message>
    <message id="vpn.error.service_access_denied">
        <source>The Zuvo VPN service refused this request. Another user of this computer may be using the VPN.</source>
        <extracomment>Windows: the service refused this user, e.g. while another user&apos;s VPN runs.</extracomment>
        <translation>Служба Zuvo VPN отклонила запрос. Возможно, VPN использует другой пользователь этого компьютера.</translation>
    </message>
    <message id="vpn.error.engine_missing_at">
        <source>The VPN engine is not installed. Put it at %1, then try again.</source>
        <extracomment>%1 is the path where the VPN engine program belongs.</extracomment>
        <translation>VPN-движок не установлен. Поместите его в %1 и попробуйте ещё раз.</translation>
    </message>
    <message id="vpn.error.engine_missing">
        <source>The VPN engine is not installed. Please reinstall Zuvo VPN.</source>
        <translation>VPN-движок не установлен. Переустановите Zuvo VPN.</translation>
    </message>
    <message id="vpn.error.config_invalid">
        <source>The VPN service could not read the connection settings. Please try again.</source>
        <translation>Службе VPN не удалось прочитать параметры подключения. Попробуйте ещё раз.</translation>
    </message>
    <message id="vpn.error.config_too_large">
        <source>The connection settings are too large. Please choose fewer applications for the VPN.</source>
        <translation>Параметры подключения слишком велики. Выберите меньше приложений для VPN.</translation>
    </message>
</context>
</TS>
