/*
 * Maps device rows to DeviceRecord and back, and serves the traffic meter's separate columns.
 * Lookups, lists and the paged search all select the same column list joined to the owning user,
 * and readDevice reads that list by position, so kColumns and readDevice must change together.
 * Writes bind the record through bindColumns, whose order must match the INSERT and UPDATE column
 * lists. The meter methods touch only server_id, the two millisecond marks and the byte counters.
 */
#include "storage/device_repository.h"

#include "storage/database.h"
#include "storage/searched_page.h"

namespace zuvo::devbackend {
namespace {

constexpr std::string_view kColumns = "d.id, d.device_uid, d.device_uid_source, d.user_id, "
                                      "d.platform, d.xray_client_uuid, d.xray_email, "
                                      "d.download_bytes, d.upload_bytes, d.last_seen_at, d.active, "
                                      "d.created_at, d.updated_at, u.name, u.email";
// The LEFT JOIN keeps devices with no user; their name and e-mail come back NULL and read as empty
// optionals.
constexpr std::string_view kFrom = "FROM devices d LEFT JOIN users u ON u.id = d.user_id ";

// ?1 holds the raw search text, so an empty search matches every row. ?2 holds the LIKE pattern,
// and '\\' in the C++ literal reaches SQL as the single backslash that containsPattern escapes
// with.
constexpr std::string_view kSearch =
    "WHERE (?1 = '' OR d.device_uid LIKE ?2 ESCAPE '\\' OR d.platform LIKE ?2 ESCAPE '\\' "
    "OR d.xray_email LIKE ?2 ESCAPE '\\' OR u.name LIKE ?2 ESCAPE '\\' OR u.email LIKE ?2 ESCAPE "
    "'\\') ";

// Positions 0 to 14 follow kColumns; reordering either one shifts fields without any error.
DeviceRecord readDevice(const Statement& row) {
    DeviceRecord device;
    device.id = row.integer(0);
    device.deviceUid = row.text(1);
    device.deviceUidSource = row.text(2);
    device.userId = row.optionalInteger(3);
    device.platform = row.text(4);
    device.xrayClientUuid = row.text(5);
    device.xrayEmail = row.text(6);
    device.downloadBytes = row.integer(7);
    device.uploadBytes = row.integer(8);
    device.lastSeenAt = row.optionalInteger(9);
    device.active = row.boolean(10);
    device.createdAt = row.integer(11);
    device.updatedAt = row.integer(12);
    device.userName = row.optionalText(13);
    device.userEmail = row.optionalText(14);
    return device;
}

// Reads the four columns that meterState and dueForMetering both select, in that order.
DeviceMeterState readMeterState(const Statement& row) {
    return DeviceMeterState{row.integer(0), row.optionalInteger(1), row.optionalInteger(2),
                            row.optionalInteger(3)};
}

// Binds every column but id, in the column order of the INSERT and UPDATE below (1 to 12).
void bindColumns(Statement& statement, const DeviceRecord& device) {
    statement.bindAll(device.deviceUid, device.deviceUidSource, device.userId, device.platform,
                      device.xrayClientUuid, device.xrayEmail, device.downloadBytes,
                      device.uploadBytes, device.lastSeenAt, device.active, device.createdAt,
                      device.updatedAt);
}

std::string selectDevices() {
    // kFrom ends in a space, so callers append their WHERE clause directly.
    return "SELECT " + std::string(kColumns) + " " + std::string(kFrom);
}

} // namespace

const SortColumns& DeviceRepository::sortColumns() {
    // Keys are the names a caller may sort by. Each maps to a d.-qualified column because the join
    // brings in users, whose id would otherwise clash.
    static const SortColumns columns{{"id", "d.id"},
                                     {"device_uid", "d.device_uid"},
                                     {"platform", "d.platform"},
                                     {"last_seen_at", "d.last_seen_at"},
                                     {"download_bytes", "d.download_bytes"},
                                     {"upload_bytes", "d.upload_bytes"},
                                     {"created_at", "d.created_at"}};
    return columns;
}

std::optional<DeviceRecord> DeviceRepository::findById(std::int64_t id) {
    Statement query = connection_.prepare(selectDevices() + "WHERE d.id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readDevice(query);
}

std::optional<DeviceRecord> DeviceRepository::findByUid(const std::string& deviceUid) {
    Statement query = connection_.prepare(selectDevices() + "WHERE d.device_uid = ?");
    query.bind(1, deviceUid);
    if (!query.step())
        return std::nullopt;
    return readDevice(query);
}

// exceptId lets an edited device keep its own uid; only another row with the same uid counts as
// taken.
bool DeviceRepository::uidTaken(const std::string& deviceUid, std::int64_t exceptId) {
    Statement query = connection_.prepare("SELECT 1 FROM devices WHERE device_uid = ? AND id <> ?");
    query.bindAll(deviceUid, exceptId);
    return query.step();
}

std::vector<DeviceRecord> DeviceRepository::listForUser(std::int64_t userId) {
    Statement query = connection_.prepare(selectDevices() + "WHERE d.user_id = ? ORDER BY d.id");
    query.bind(1, userId);
    std::vector<DeviceRecord> devices;
    while (query.step())
        devices.push_back(readDevice(query));
    return devices;
}

Page<DeviceRecord> DeviceRepository::listPage(const PageRequest& request) {
    return searchedPage<DeviceRecord>(
        connection_, std::string(kColumns), std::string(kFrom) + std::string(kSearch),
        sortColumns().orderBy(request.sortBy, request.descending, "d.id"), request, readDevice);
}

std::int64_t DeviceRepository::insert(const DeviceRecord& device) {
    Statement insert = connection_.prepare(
        "INSERT INTO devices (device_uid, device_uid_source, user_id, platform, xray_client_uuid, "
        "xray_email, "
        "download_bytes, upload_bytes, last_seen_at, active, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindColumns(insert, device);
    insert.run();
    // Returns the rowid SQLite assigned to the new device.
    return connection_.lastInsertId();
}

void DeviceRepository::update(const DeviceRecord& device) {
    Statement update = connection_.prepare("UPDATE devices SET device_uid = ?, device_uid_source = "
                                           "?, user_id = ?, platform = ?, xray_client_uuid = ?, "
                                           "xray_email = ?, download_bytes = ?, upload_bytes = ?, "
                                           "last_seen_at = ?, active = ?, created_at = ?, "
                                           "updated_at = ? WHERE id = ?");
    bindColumns(update, device);
    // The id fills the 13th placeholder, after the twelve bound by bindColumns.
    update.bind(13, device.id);
    update.run();
}

void DeviceRepository::remove(std::int64_t id) {
    Statement remove = connection_.prepare("DELETE FROM devices WHERE id = ?");
    remove.bind(1, id);
    remove.run();
}

std::optional<DeviceMeterState> DeviceRepository::meterState(std::int64_t id) {
    Statement query = connection_.prepare(
        "SELECT id, server_id, allowed_until_ms, metered_until_ms FROM devices WHERE id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readMeterState(query);
}

std::vector<DeviceMeterState> DeviceRepository::dueForMetering(std::int64_t nowMs) {
    Statement query = connection_.prepare(
        "SELECT id, server_id, allowed_until_ms, metered_until_ms FROM devices "
        "WHERE allowed_until_ms IS NOT NULL AND metered_until_ms < MIN(allowed_until_ms, ?)");
    query.bind(1, nowMs);
    std::vector<DeviceMeterState> due;
    while (query.step())
        due.push_back(readMeterState(query));
    return due;
}

void DeviceRepository::addTraffic(std::int64_t id, std::int64_t downloadBytes,
                                  std::int64_t uploadBytes, std::int64_t meteredUntilMs) {
    Statement update = connection_.prepare(
        "UPDATE devices SET download_bytes = download_bytes + ?, upload_bytes = upload_bytes + ?, "
        "metered_until_ms = ? WHERE id = ?");
    update.bindAll(downloadBytes, uploadBytes, meteredUntilMs, id);
    update.run();
}

void DeviceRepository::setMeterState(const DeviceMeterState& state) {
    Statement update = connection_.prepare("UPDATE devices SET server_id = ?, allowed_until_ms = "
                                           "?, metered_until_ms = ? WHERE id = ?");
    // Every meter field is written. An empty optional stores NULL, which for metered_until_ms
    // keeps the device out of dueForMetering.
    update.bindAll(state.serverId, state.allowedUntilMs, state.meteredUntilMs, state.deviceId);
    update.run();
}

} // namespace zuvo::devbackend
