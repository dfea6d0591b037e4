#include "l10n/text_catalogue.h"

#include <QtGlobal>

namespace {

// lupdate reads each ID with its //% English source (and //: note for the translator) from
// this table into the .ts files; run update_translations.sh after changing it.
constexpr const char* kTextIds[] = {
    // Shared by several screens.
    //% "Cancel"
    QT_TRID_NOOP("common.cancel"),
    //% "OK"
    QT_TRID_NOOP("common.ok"),
    //% "Save"
    QT_TRID_NOOP("common.save"),
    //: Button that creates a new record.
    //% "Create"
    QT_TRID_NOOP("common.create"),
    //% "Settings"
    QT_TRID_NOOP("common.settings"),
    //: The user's account: drawer entry, page title and the header's name when no user is known.
    //% "Account"
    QT_TRID_NOOP("common.account"),
    //% "Name"
    QT_TRID_NOOP("common.name"),
    //: Label of an e-mail address field or row; also the sign-in tab.
    //% "Email"
    QT_TRID_NOOP("common.email"),
    //% "Password"
    QT_TRID_NOOP("common.password"),
    //: The access code an administrator hands out; also the sign-in tab.
    //% "Code"
    QT_TRID_NOOP("common.code"),
    //: A subscription plan.
    //% "Plan"
    QT_TRID_NOOP("common.plan"),
    //% "Subscription"
    QT_TRID_NOOP("common.subscription"),
    //: Billing interval of a plan, e.g. month.
    //% "Interval"
    QT_TRID_NOOP("common.interval"),
    //% "Traffic Limit"
    QT_TRID_NOOP("common.traffic_limit"),
    //% "Notes"
    QT_TRID_NOOP("common.notes"),
    //: Downloaded traffic; a card or tile title above an amount of data.
    //% "Download"
    QT_TRID_NOOP("common.download"),
    //: Uploaded traffic; a card or tile title above an amount of data.
    //% "Upload"
    QT_TRID_NOOP("common.upload"),
    //% "Total Traffic"
    QT_TRID_NOOP("common.total_traffic"),
    //: Shown in place of a missing value.
    //% "NA"
    QT_TRID_NOOP("common.na"),
    //: Shown in place of a missing date or value.
    //% "N/A"
    QT_TRID_NOOP("common.n_a"),
    //: Tooltip of the eye button of a password field.
    //% "Show password"
    QT_TRID_NOOP("common.show_password"),
    //: Tooltip of the eye button of a password field whose text is shown.
    //% "Hide password"
    QT_TRID_NOOP("common.hide_password"),
    //: Tooltip of the button that closes a message.
    //% "Dismiss"
    QT_TRID_NOOP("common.dismiss"),

    // Byte units.
    //: Bytes, after a whole number.
    //% "B"
    QT_TRID_NOOP("units.b"),
    //: Kilobytes, after a number with two decimals.
    //% "KB"
    QT_TRID_NOOP("units.kb"),
    //: Megabytes, after a number with two decimals.
    //% "MB"
    QT_TRID_NOOP("units.mb"),
    //: Gigabytes, after a number with two decimals.
    //% "GB"
    QT_TRID_NOOP("units.gb"),
    //: Terabytes, after a number with two decimals.
    //% "TB"
    QT_TRID_NOOP("units.tb"),

    // Start-up: launch screen and the error view of the root.
    //% "Checking your account"
    QT_TRID_NOOP("root.checking_account"),
    //% "Something went wrong. Please wait and try again."
    QT_TRID_NOOP("root.error.something_went_wrong"),
    //% "Try again"
    QT_TRID_NOOP("root.try_again"),

    // Home shell: app bar, drawer and its dialogs.
    //: Tooltip of the language menu.
    //% "Language"
    QT_TRID_NOOP("home.appbar.language"),
    //: Tooltip of the button that opens the drawer.
    //% "Open navigation menu"
    QT_TRID_NOOP("home.appbar.open_menu"),
    //: Tooltip of the button that switches between the light and the dark theme.
    //% "Switch theme"
    QT_TRID_NOOP("home.appbar.theme"),
    //% "Admin Panel"
    QT_TRID_NOOP("home.drawer.admin_panel"),
    //% "Logout"
    QT_TRID_NOOP("home.drawer.logout"),
    //% "Log In"
    QT_TRID_NOOP("home.drawer.log_in"),
    //% "Enable Notifications"
    QT_TRID_NOOP("home.notifications.title"),
    //: The dialog adds a full stop after this text.
    //% "Please enable notifications to receive VPN status updates"
    QT_TRID_NOOP("home.notifications.message"),
    //% "Open Settings"
    QT_TRID_NOOP("home.notifications.open_settings"),
    //% "Logged in successfully"
    QT_TRID_NOOP("home.logged_in"),

    // Connection views: power button, status card, traffic cards, clock, overlay.
    //% "Please select a server first"
    QT_TRID_NOOP("vpn.error.select_server_first"),
    //% "VPN cannot start right now"
    QT_TRID_NOOP("vpn.error.cannot_start_now"),
    //% "No internet connection. VPN cannot start."
    QT_TRID_NOOP("vpn.error.no_internet"),
    //% "Failed to start VPN"
    QT_TRID_NOOP("vpn.error.start_failed"),
    //: %1 is the technical description of the failure (English).
    //% "Failed to start VPN: %1"
    QT_TRID_NOOP("vpn.error.start_failed_reason"),
    // The engine service could not be reached or refused a request.
    //% "The Zuvo VPN service is not running."
    QT_TRID_NOOP("vpn.error.service_not_running"),
    //% "The Zuvo VPN service stopped answering. Please try again."
    QT_TRID_NOOP("vpn.error.service_stopped_answering"),
    //% "The Zuvo VPN service is busy. Please try again in a moment."
    QT_TRID_NOOP("vpn.error.service_busy"),
    //% "The Zuvo VPN service did not answer in time. Please try again."
    QT_TRID_NOOP("vpn.error.service_timeout"),
    //: Linux: the user's account is not in the zuvo-vpn group, which may use the service. Keep
    //: the group's name as it is.
    //% "You are not allowed to use the Zuvo VPN service. "
    //% "Add yourself to the zuvo-vpn group, then sign out and sign in again."
    QT_TRID_NOOP("vpn.error.service_access_denied_group"),
    //: Windows: the service refused this user, e.g. while another user's VPN runs.
    //% "The Zuvo VPN service refused this request. "
    //% "Another user of this computer may be using the VPN."
    QT_TRID_NOOP("vpn.error.service_access_denied"),
    //: %1 is the path where the VPN engine program belongs.
    //% "The VPN engine is not installed. Put it at %1, then try again."
    QT_TRID_NOOP("vpn.error.engine_missing_at"),
    //% "The VPN engine is not installed. Please reinstall Zuvo VPN."
    QT_TRID_NOOP("vpn.error.engine_missing"),
    //% "The VPN service could not read the connection settings. Please try again."
    QT_TRID_NOOP("vpn.error.config_invalid"),
    //% "The connection settings are too large. Please choose fewer applications for the VPN."
    QT_TRID_NOOP("vpn.error.config_too_large"),
    //: Action of a message that opens the subscription screen.
    //% "Subscribe"
    QT_TRID_NOOP("vpn.action.subscribe"),
    //% "Connected"
    QT_TRID_NOOP("vpn.status.connected"),
    //% "Disconnected"
    QT_TRID_NOOP("vpn.status.disconnected"),
    //% "Guest mode"
    QT_TRID_NOOP("vpn.status.guest_mode"),
    //: %1 is the amount with its unit, e.g. "1.50 MB".
    //% "Traffic Used: %1"
    QT_TRID_NOOP("vpn.status.traffic_used"),
    //% "Connection Time"
    QT_TRID_NOOP("vpn.connection_time"),
    //: The overlay appends "..." to this word.
    //% "Connecting"
    QT_TRID_NOOP("vpn.overlay.connecting"),
    //: The overlay appends "..." to this word.
    //% "Disconnecting"
    QT_TRID_NOOP("vpn.overlay.disconnecting"),
    //: The overlay appends "..." to this text.
    //% "Please wait"
    QT_TRID_NOOP("vpn.overlay.please_wait"),
    //% "Get Premium"
    QT_TRID_NOOP("vpn.get_premium"),

    // Server selector, servers screen and server cards.
    //% "Servers"
    QT_TRID_NOOP("servers.title"),
    //% "Change Server"
    QT_TRID_NOOP("servers.change_server"),
    //: Button that opens the subscription screen.
    //% "Upgrade"
    QT_TRID_NOOP("servers.upgrade"),
    //% "Failed to load data"
    QT_TRID_NOOP("servers.error.load_failed"),
    //% "Failed to stop VPN"
    QT_TRID_NOOP("servers.error.stop_failed"),
    //: Badge of a server that costs nothing.
    //% "Free"
    QT_TRID_NOOP("servers.badge.free"),
    //: Badge of a paid server the user may use.
    //% "OPEN"
    QT_TRID_NOOP("servers.badge.open"),
    //: Badge of a paid server the user may not use.
    //% "LOCKED"
    QT_TRID_NOOP("servers.badge.locked"),
    //% "Connect"
    QT_TRID_NOOP("servers.card.connect"),
    //% "Stop"
    QT_TRID_NOOP("servers.card.stop"),
    //: Tooltip of the servers screen's back button.
    //% "Back"
    QT_TRID_NOOP("servers.back"),
    //: Tooltip of the button that reloads the server list.
    //% "Refresh"
    QT_TRID_NOOP("servers.refresh"),
    //% "No servers available"
    QT_TRID_NOOP("servers.empty"),
    //: Button that loads the server list again.
    //% "Try again"
    QT_TRID_NOOP("servers.retry"),

    // Subscription screen.
    //% "Upgrade / Subscribe"
    QT_TRID_NOOP("subscription.title"),
    //% "You need to log in first to view or upgrade your subscription."
    QT_TRID_NOOP("subscription.login_required"),
    //% "Go to Sign In"
    QT_TRID_NOOP("subscription.go_to_sign_in"),
    //% "Failed to load plans"
    QT_TRID_NOOP("subscription.error.load_failed"),
    //: Price of a plan that costs nothing.
    //% "Free"
    QT_TRID_NOOP("subscription.plan.free"),
    //% "Free tier: limited monthly usage"
    QT_TRID_NOOP("subscription.plan.free_tier"),
    //% "Premium plan — unlimited usage"
    QT_TRID_NOOP("subscription.plan.premium"),
    //: %1 is a date written as year-month-day in digits.
    //% "Active until: %1"
    QT_TRID_NOOP("subscription.plan.active_until"),
    //: Disabled button of the plan the user already has.
    //% "Current Plan"
    QT_TRID_NOOP("subscription.plan.current_plan"),
    //: Button of a free plan.
    //% "Current"
    QT_TRID_NOOP("subscription.plan.current"),
    //: Button that buys this plan.
    //% "Upgrade"
    QT_TRID_NOOP("subscription.plan.upgrade"),
    //% "Not authenticated"
    QT_TRID_NOOP("subscription.error.not_authenticated"),
    //% "No checkout url returned"
    QT_TRID_NOOP("subscription.error.no_checkout_url"),
    //% "Could not launch checkout URL"
    QT_TRID_NOOP("subscription.error.launch_failed"),
    //% "Subscription activated!"
    QT_TRID_NOOP("subscription.activated"),
    //: Shown while the app waits for the payment made on the checkout page in the browser.
    //% "Finish the payment in your browser. This screen updates once it is confirmed."
    QT_TRID_NOOP("subscription.checkout.waiting"),
    //: Tooltip of the subscription screen's back button.
    //% "Back"
    QT_TRID_NOOP("subscription.back"),

    // Sign-in page, password-reset dialog, sign-up page and the access-code dialog.
    //: Tooltip of the back button of the sign-in and sign-up pages.
    //% "Back"
    QT_TRID_NOOP("auth.back"),
    //: Title of the sign-in page.
    //% "Sign In"
    QT_TRID_NOOP("auth.sign_in.title"),
    //: Button and link that sign in.
    //% "Sign In"
    QT_TRID_NOOP("auth.sign_in.action"),
    //% "Sign in with email and password or with your access code."
    QT_TRID_NOOP("auth.sign_in.subtitle"),
    //% "Access Code"
    QT_TRID_NOOP("auth.access_code"),
    //% "Enter your code"
    QT_TRID_NOOP("auth.error.enter_your_code"),
    //% "Enter the code given to you by the admin. You only need to do this once on this device."
    QT_TRID_NOOP("auth.code_note"),
    //% "Log In With Code"
    QT_TRID_NOOP("auth.log_in_with_code"),
    //: Opens the support chat where users obtain an access code.
    //% "Get Key"
    QT_TRID_NOOP("auth.get_key"),
    //% "Could not open Telegram."
    QT_TRID_NOOP("auth.error.telegram"),
    //% "Enter a valid email"
    QT_TRID_NOOP("auth.error.invalid_email"),
    //% "Min 6 chars"
    QT_TRID_NOOP("auth.error.password_too_short"),
    //% "Remember me"
    QT_TRID_NOOP("auth.remember_me"),
    //% "Forgot password?"
    QT_TRID_NOOP("auth.forgot_password.link"),
    //% "Don't have an account?"
    QT_TRID_NOOP("auth.no_account"),
    //% "Sign up"
    QT_TRID_NOOP("auth.sign_up.link"),
    //% "Forgot Password"
    QT_TRID_NOOP("auth.forgot_password.title"),
    //% "Enter your email and we will send you a reset link or token."
    QT_TRID_NOOP("auth.forgot_password.message"),
    //% "Send"
    QT_TRID_NOOP("auth.forgot_password.send"),
    //% "Reset instructions have been sent to your email."
    QT_TRID_NOOP("auth.forgot_password.sent"),
    //: Title and heading of the sign-up page.
    //% "Create Account"
    QT_TRID_NOOP("auth.sign_up.title"),
    //: Button that signs up.
    //% "Create Account"
    QT_TRID_NOOP("auth.sign_up.action"),
    //% "Create your account to start managing your VPN access."
    QT_TRID_NOOP("auth.sign_up.subtitle"),
    //% "Full name"
    QT_TRID_NOOP("auth.full_name"),
    //% "Enter your name"
    QT_TRID_NOOP("auth.error.enter_name"),
    //% "Confirm password"
    QT_TRID_NOOP("auth.confirm_password"),
    //% "Passwords do not match"
    QT_TRID_NOOP("auth.error.passwords_mismatch"),
    //% "Already have an account?"
    QT_TRID_NOOP("auth.have_account"),
    //: Label of the code field in the access-code dialog.
    //% "Enter code"
    QT_TRID_NOOP("auth.code_dialog.enter_code"),
    //% "Later"
    QT_TRID_NOOP("auth.code_dialog.later"),
    //% "Please enter your code"
    QT_TRID_NOOP("auth.code_dialog.error.empty"),

    // Account page.
    //% "No email available"
    QT_TRID_NOOP("account.no_email"),
    //% "No subscription"
    QT_TRID_NOOP("account.no_subscription"),
    //% "No active plan"
    QT_TRID_NOOP("account.no_active_plan"),
    //% "Administrator"
    QT_TRID_NOOP("account.administrator"),
    //% "Personal Information"
    QT_TRID_NOOP("account.personal_information"),
    //% "No user data available"
    QT_TRID_NOOP("account.no_user_data"),
    //% "Status"
    QT_TRID_NOOP("account.status"),
    //: Status of the user's account.
    //% "Active"
    QT_TRID_NOOP("account.status.active"),
    //: Status of the user's account.
    //% "Inactive"
    QT_TRID_NOOP("account.status.inactive"),
    //% "Account Usage"
    QT_TRID_NOOP("account.usage"),
    //% "Devices Count"
    QT_TRID_NOOP("account.devices_count"),
    //% "Current Device Usage"
    QT_TRID_NOOP("account.device_usage"),
    //: Section title.
    //% "Current Plan"
    QT_TRID_NOOP("account.current_plan"),
    //: Shown when an active subscription has no plan the app knows.
    //% "Assigned plan"
    QT_TRID_NOOP("account.assigned_plan"),
    //% "Upgrade Plan"
    QT_TRID_NOOP("account.upgrade_plan"),
    //% "Loading Plans..."
    QT_TRID_NOOP("account.loading_plans"),
    //% "Subscription Dates"
    QT_TRID_NOOP("account.subscription_dates"),
    //% "No subscription data available"
    QT_TRID_NOOP("account.no_subscription_data"),
    //% "Started At"
    QT_TRID_NOOP("account.started_at"),
    //% "Ends At"
    QT_TRID_NOOP("account.ends_at"),
    //% "Renewed At"
    QT_TRID_NOOP("account.renewed_at"),
    //% "Canceled At"
    QT_TRID_NOOP("account.canceled_at"),
    //% "Subscription History"
    QT_TRID_NOOP("account.subscription_history"),
    //% "No subscription history available"
    QT_TRID_NOOP("account.no_subscription_history"),
    //% "Unknown Plan"
    QT_TRID_NOOP("account.unknown_plan"),
    //% "Price"
    QT_TRID_NOOP("account.price"),
    //: Traffic allowance of a plan that has none.
    //% "Unlimited"
    QT_TRID_NOOP("account.unlimited"),
    //: Tooltip of the account page's back button.
    //% "Back"
    QT_TRID_NOOP("account.back"),
    //: Tooltip of the button that loads the account page again.
    //% "Refresh"
    QT_TRID_NOOP("account.refresh"),

    // Settings: per-application tunnelling.
    //: %1 is the technical description of the failure.
    //% "Failed to open settings:\n%1"
    QT_TRID_NOOP("settings.error.open_failed"),
    //% "Windows settings"
    QT_TRID_NOOP("settings.windows.title"),
    //: Mode in which only the listed applications use the VPN.
    //% "Allow selected apps only"
    QT_TRID_NOOP("settings.mode.allow"),
    //% "Only selected .exe files will use VPN."
    QT_TRID_NOOP("settings.mode.allow.description"),
    //: Mode in which the listed applications bypass the VPN.
    //% "Disallow selected apps"
    QT_TRID_NOOP("settings.mode.disallow"),
    //% "Selected .exe files will bypass VPN."
    QT_TRID_NOOP("settings.mode.disallow.description"),
    //% "Executable path"
    QT_TRID_NOOP("settings.executable_path"),
    //% "Browse"
    QT_TRID_NOOP("settings.browse"),
    //% "No apps selected"
    QT_TRID_NOOP("settings.no_apps"),
    //: Title of the file picker.
    //% "Select Application"
    QT_TRID_NOOP("settings.select_application"),
    //: %1 is the technical description of the failure.
    //% "Browse failed: %1"
    QT_TRID_NOOP("settings.error.browse_failed"),
    //% "Settings saved. Reconnect VPN to apply changes."
    QT_TRID_NOOP("settings.saved"),
    //: %1 is the technical description of the failure.
    //% "Save failed: %1"
    QT_TRID_NOOP("settings.error.save_failed"),
    //: %1 is the largest number of applications the list takes.
    //% "At most %1 applications can be selected."
    QT_TRID_NOOP("settings.error.too_many_apps"),
    //: Tooltip of the arrow that leaves the settings screen.
    //% "Back"
    QT_TRID_NOOP("settings.back"),
    //: Tooltip of the button that takes an application off the list.
    //% "Remove"
    QT_TRID_NOOP("settings.remove"),
    //: Name of the file picker's filter for Windows programs; " (*.exe)" follows it.
    //% "Applications"
    QT_TRID_NOOP("settings.windows.exe_filter"),
    //% "Linux settings"
    QT_TRID_NOOP("settings.linux.title"),
    //% "Only selected applications will use VPN."
    QT_TRID_NOOP("settings.linux.allow_description"),
    //% "Selected applications will bypass VPN."
    QT_TRID_NOOP("settings.linux.disallow_description"),
    //: %1 is the path of the file the user picked.
    //% "Not an executable file: %1"
    QT_TRID_NOOP("settings.linux.not_executable"),
    //: %1 is the path of the file the user picked.
    //% "Not an .exe file: %1"
    QT_TRID_NOOP("settings.windows.not_exe"),
    //: %1 is the name of the application the user picked a second time.
    //% "%1 is already in the list."
    QT_TRID_NOOP("settings.already_listed"),
    //: What the next connection does while no application is listed, whatever the mode.
    //% "Every app uses the VPN."
    QT_TRID_NOOP("settings.effect.every_app"),
    //: Above the list in the mode where only the listed applications use the VPN.
    //% "Only the apps below use the VPN."
    QT_TRID_NOOP("settings.effect.only_listed"),
    //: Above the list in the mode where the listed applications bypass the VPN.
    //% "Every app uses the VPN except the ones below."
    QT_TRID_NOOP("settings.effect.all_but_listed"),

    // File picker (where the system offers none of its own).
    //: Tooltip of the button that opens the folder above the one shown.
    //% "Parent folder"
    QT_TRID_NOOP("filepicker.parent_folder"),
    //: Tooltip of the button that opens the user's home folder.
    //% "Home folder"
    QT_TRID_NOOP("filepicker.home_folder"),
    //: Label of the field with the path of the folder shown; a typed path opens there.
    //% "Location"
    QT_TRID_NOOP("filepicker.location"),
    //: Under the path field when the typed path leads to no folder or file.
    //% "Nothing is at this path."
    QT_TRID_NOOP("filepicker.error.missing"),
    //: Second line of a folder in the list, where files show their size.
    //% "Folder"
    QT_TRID_NOOP("filepicker.folder"),
    //: A folder that holds no file of the kind asked for.
    //% "No file here matches the filter."
    QT_TRID_NOOP("filepicker.no_match"),
    //% "This folder is empty."
    QT_TRID_NOOP("filepicker.empty"),
    //: Button that opens the chosen folder or picks the chosen file.
    //% "Open"
    QT_TRID_NOOP("filepicker.open"),

    // Administration console: access check, title and tabs.
    //: Title of the console's access-denied page.
    //% "Admin"
    QT_TRID_NOOP("admin.title"),
    //% "Access denied"
    QT_TRID_NOOP("admin.access_denied"),
    //: %1 is the tab title, which stays in English.
    //% "Admin - %1"
    QT_TRID_NOOP("admin.console.title"),
    //% "Plans"
    QT_TRID_NOOP("admin.nav.plans"),
    //% "Servers"
    QT_TRID_NOOP("admin.nav.servers"),
    //% "users"
    QT_TRID_NOOP("admin.nav.users"),
    //% "Devices"
    QT_TRID_NOOP("admin.nav.devices"),
    //% "Audit"
    QT_TRID_NOOP("admin.nav.audit"),
    //: Tooltip of the button that leaves the console.
    //% "Back"
    QT_TRID_NOOP("admin.back"),
    //: Tooltip of the pager's button to the previous page of a list.
    //% "Previous page"
    QT_TRID_NOOP("admin.pager.previous"),
    //: Tooltip of the pager's button to the next page of a list.
    //% "Next page"
    QT_TRID_NOOP("admin.pager.next"),
    //: Tooltip of the button that edits a server or plan.
    //% "Edit"
    QT_TRID_NOOP("admin.edit"),
    //: Tooltip of the button that deletes a server or plan (after asking).
    //% "Delete"
    QT_TRID_NOOP("admin.delete"),
    //: Shown when the backend no longer accepts the administrator's session.
    //% "Your session has ended. Sign in again to use the console."
    QT_TRID_NOOP("admin.session_ended"),
    //% "No users found"
    QT_TRID_NOOP("admin.users.empty"),
    //% "No devices found"
    QT_TRID_NOOP("admin.devices.empty"),
    //% "No servers yet"
    QT_TRID_NOOP("admin.servers.empty"),
    //% "No plans found"
    QT_TRID_NOOP("admin.plans.empty"),
    //% "The audit log is empty"
    QT_TRID_NOOP("admin.audit.empty"),

    // Administration: users page and its dialogs.
    //% "Search users"
    QT_TRID_NOOP("admin.users.search"),
    //% "Email: %1"
    QT_TRID_NOOP("admin.users.email_line"),
    //% "Code: %1"
    QT_TRID_NOOP("admin.users.code_line"),
    //: %1 is a number of devices.
    //% "Devices: %1"
    QT_TRID_NOOP("admin.users.devices_line"),
    //: %1 is an amount of data with its unit.
    //% "Down: %1"
    QT_TRID_NOOP("admin.users.down_line"),
    //: %1 is an amount of data with its unit.
    //% "Up: %1"
    QT_TRID_NOOP("admin.users.up_line"),
    //% "Assign Plan"
    QT_TRID_NOOP("admin.users.assign_plan"),
    //% "Create User"
    QT_TRID_NOOP("admin.users.create_title"),
    //% "Example: ABC123"
    QT_TRID_NOOP("admin.users.code_hint"),
    //% "No plan"
    QT_TRID_NOOP("admin.users.no_plan"),
    //: Kind of subscription.
    //% "Free"
    QT_TRID_NOOP("admin.users.subscription_free"),
    //: Kind of subscription.
    //% "Active"
    QT_TRID_NOOP("admin.users.subscription_active"),
    //: Switch: the user may sign in.
    //% "Active"
    QT_TRID_NOOP("admin.users.active"),
    //: Switch: the user is an administrator.
    //% "Is Admin"
    QT_TRID_NOOP("admin.users.is_admin"),
    //% "Code is required"
    QT_TRID_NOOP("admin.users.code_required"),
    //: %1 is the user's name.
    //% "Assign plan to %1"
    QT_TRID_NOOP("admin.users.assign_title"),
    //: Default note stored with the assignment.
    //% "Assigned by admin"
    QT_TRID_NOOP("admin.users.assigned_by_admin"),
    //% "Assign"
    QT_TRID_NOOP("admin.users.assign"),
    //: Mark on a user who may not sign in.
    //% "Disabled"
    QT_TRID_NOOP("admin.users.disabled"),

    // Administration: device dialogs (the device cards stay in English).
    //% "Attach User"
    QT_TRID_NOOP("admin.devices.attach_title"),
    //% "User"
    QT_TRID_NOOP("admin.devices.user"),
    //% "Attach"
    QT_TRID_NOOP("admin.devices.attach"),
    //% "Create Device"
    QT_TRID_NOOP("admin.devices.create_title"),
    //% "Edit Device"
    QT_TRID_NOOP("admin.devices.edit_title"),
    //% "Device UID"
    QT_TRID_NOOP("admin.devices.device_uid"),
    //% "No User"
    QT_TRID_NOOP("admin.devices.no_user"),
    //% "Platform"
    QT_TRID_NOOP("admin.devices.platform"),
    //% "Xray Client UUID"
    QT_TRID_NOOP("admin.devices.xray_client_uuid"),
    //% "Xray Email"
    QT_TRID_NOOP("admin.devices.xray_email"),
    //% "Download Bytes"
    QT_TRID_NOOP("admin.devices.download_bytes"),
    //% "Upload Bytes"
    QT_TRID_NOOP("admin.devices.upload_bytes"),
    //% "Last Seen At"
    QT_TRID_NOOP("admin.devices.last_seen_at"),
    //: Switch: the device may connect.
    //% "Active"
    QT_TRID_NOOP("admin.devices.active"),

    // Administration: server dialog ("New Server" and "Available" stay in English).
    //% "Create Server"
    QT_TRID_NOOP("admin.servers.create_title"),
    //% "Edit Server"
    QT_TRID_NOOP("admin.servers.edit_title"),
    //% "Host"
    QT_TRID_NOOP("admin.servers.host"),
    //% "Port"
    QT_TRID_NOOP("admin.servers.port"),
    //% "Type"
    QT_TRID_NOOP("admin.servers.type"),
    //% "Cert domain"
    QT_TRID_NOOP("admin.servers.cert_domain"),
    //: TLS fingerprint setting of the server (the engine's "fingerprint").
    //% "Fingerprint"
    QT_TRID_NOOP("admin.servers.fingerprint"),
    //% "Public key"
    QT_TRID_NOOP("admin.servers.public_key"),
    //% "Short id"
    QT_TRID_NOOP("admin.servers.short_id"),
    //% "Country"
    QT_TRID_NOOP("admin.servers.country"),
    //: The country flag shown with the server.
    //% "Flag"
    QT_TRID_NOOP("admin.servers.flag"),
    //% "Payment type"
    QT_TRID_NOOP("admin.servers.payment_type"),
    //: Payment type of a server.
    //% "Free"
    QT_TRID_NOOP("admin.servers.payment_free"),
    //: Payment type of a server.
    //% "Paid"
    QT_TRID_NOOP("admin.servers.payment_paid"),
    //% "Public"
    QT_TRID_NOOP("admin.servers.public"),
    //% "Traffic used"
    QT_TRID_NOOP("admin.servers.traffic_used"),
    //% "Traffic limit"
    QT_TRID_NOOP("admin.servers.traffic_limit"),
    //: Written "SNI" in the other languages.
    //% "Sni"
    QT_TRID_NOOP("admin.servers.sni"),
    //: Written "UUID" in the other languages.
    //% "uuid"
    QT_TRID_NOOP("admin.servers.uuid"),
    //% "Protocol type"
    QT_TRID_NOOP("admin.servers.protocol_type"),
    //% "Security"
    QT_TRID_NOOP("admin.servers.security"),
    //: Xray flow setting of the server (the engine's "flow").
    //% "Flow"
    QT_TRID_NOOP("admin.servers.flow"),
    //% "Encryption"
    QT_TRID_NOOP("admin.servers.encryption"),
    //% "SSH Bin"
    QT_TRID_NOOP("admin.servers.ssh_bin"),
    //% "SSH User"
    QT_TRID_NOOP("admin.servers.ssh_user"),
    //% "SSH Key"
    QT_TRID_NOOP("admin.servers.ssh_key"),
    //% "SSH Config Path"
    QT_TRID_NOOP("admin.servers.ssh_config_path"),
    //% "Xray Bin Path"
    QT_TRID_NOOP("admin.servers.xray_bin_path"),
    //% "Xray Stats Server"
    QT_TRID_NOOP("admin.servers.xray_stats_server"),
    //% "SSH Timeout"
    QT_TRID_NOOP("admin.servers.ssh_timeout"),
    //: Mark on a server that users cannot connect to.
    //% "Unavailable"
    QT_TRID_NOOP("admin.servers.unavailable"),
    //: Mark on a server that is not listed to users.
    //% "Hidden"
    QT_TRID_NOOP("admin.servers.hidden"),

    // Administration: plans page and its dialog ("Devices Number" stays in English).
    //% "Search plans"
    QT_TRID_NOOP("admin.plans.search"),
    //: Button that creates a plan.
    //% "New"
    QT_TRID_NOOP("admin.plans.new"),
    //% "Create Plan"
    QT_TRID_NOOP("admin.plans.create_title"),
    //% "Edit Plan"
    QT_TRID_NOOP("admin.plans.edit_title"),
    //: Short unique key of a plan.
    //% "Key"
    QT_TRID_NOOP("admin.plans.key"),
    //% "Price cents"
    QT_TRID_NOOP("admin.plans.price_cents"),
    //% "Currency"
    QT_TRID_NOOP("admin.plans.currency"),
    //% "Stripe price id"
    QT_TRID_NOOP("admin.plans.stripe_price_id"),

    // Administration: audit log.
    //% "Unknown action"
    QT_TRID_NOOP("admin.audit.unknown_action"),
    //: The user who made a change, known only by id; %1 is the id.
    //% "User #%1"
    QT_TRID_NOOP("admin.audit.user_id"),
    //: %1 is an IP address.
    //% "IP: %1"
    QT_TRID_NOOP("admin.audit.ip_line"),
    //: Column of the table of changed values: the value's name.
    //% "Field"
    QT_TRID_NOOP("admin.audit.member"),
    //: Column of the table of changed values: the value before the change.
    //% "Before"
    QT_TRID_NOOP("admin.audit.before"),
    //: Column of the table of changed values: the value after the change.
    //% "After"
    QT_TRID_NOOP("admin.audit.after"),

    // Administration: questions before changes that cannot be taken back; %1 names the record.
    //% "This cannot be undone."
    QT_TRID_NOOP("admin.confirm.cannot_undo"),
    //: Button that deletes the record the dialog names.
    //% "Delete"
    QT_TRID_NOOP("admin.confirm.delete"),
    //% "Delete server %1?"
    QT_TRID_NOOP("admin.confirm.delete_server"),
    //% "Delete plan %1?"
    QT_TRID_NOOP("admin.confirm.delete_plan"),
    //% "Delete device %1?"
    QT_TRID_NOOP("admin.confirm.delete_device"),
    //% "Reset the traffic of device %1?"
    QT_TRID_NOOP("admin.confirm.reset_traffic"),
    //% "Its download and upload counters go back to zero. This cannot be undone."
    QT_TRID_NOOP("admin.confirm.reset_traffic_text"),
    //: Button that sets a device's traffic counters to zero.
    //% "Reset"
    QT_TRID_NOOP("admin.confirm.reset"),
    //% "Disable user %1?"
    QT_TRID_NOOP("admin.confirm.disable_user"),
    //% "They can no longer sign in or connect until they are enabled again."
    QT_TRID_NOOP("admin.confirm.disable_user_text"),
    //: Button that disables the user the dialog names.
    //% "Disable"
    QT_TRID_NOOP("admin.confirm.disable"),

    // Administration: what a change did; %1 names the record.
    //% "Server %1 created"
    QT_TRID_NOOP("admin.done.server_created"),
    //% "Server %1 saved"
    QT_TRID_NOOP("admin.done.server_saved"),
    //% "Server %1 deleted"
    QT_TRID_NOOP("admin.done.server_deleted"),
    //% "Plan %1 created"
    QT_TRID_NOOP("admin.done.plan_created"),
    //% "Plan %1 saved"
    QT_TRID_NOOP("admin.done.plan_saved"),
    //% "Plan %1 deleted"
    QT_TRID_NOOP("admin.done.plan_deleted"),
    //% "Device %1 created"
    QT_TRID_NOOP("admin.done.device_created"),
    //% "Device %1 saved"
    QT_TRID_NOOP("admin.done.device_saved"),
    //% "Device %1 deleted"
    QT_TRID_NOOP("admin.done.device_deleted"),
    //% "User %1 created"
    QT_TRID_NOOP("admin.done.user_created"),
    //% "User %1 enabled"
    QT_TRID_NOOP("admin.done.user_enabled"),
    //% "User %1 disabled"
    QT_TRID_NOOP("admin.done.user_disabled"),
    //% "Plan assigned to %1"
    QT_TRID_NOOP("admin.done.plan_assigned"),
    //% "Traffic of device %1 reset"
    QT_TRID_NOOP("admin.done.traffic_reset"),
    //% "User attached to device %1"
    QT_TRID_NOOP("admin.done.user_attached"),
    //% "User detached from device %1"
    QT_TRID_NOOP("admin.done.user_detached"),
};

} // namespace

QStringList textCatalogueIds() {
    QStringList ids;
    ids.reserve(std::size(kTextIds));
    for (const char* id : kTextIds) {
        ids.append(QString::fromLatin1(id));
    }
    return ids;
}
