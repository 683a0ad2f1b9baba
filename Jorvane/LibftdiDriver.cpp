/*
 * Finds FT2232H adapters through libftdi and turns one of them into a ready JTAG port. ListDevices
 * records each adapter's IDs, product string and location; OpenChannelA later uses such a record
 * to find the same adapter again, by product string or by location. An opened context then passes
 * to a transport, which is switched to MPSSE mode and handed to a port that must synchronise
 * before the caller gets it. Failures along the way return false or null with a text in error.
 */
#include "LibftdiDriver.h"

#include "LibftdiTransport.h"
#include "MpssePort.h"

#include <ftdi.h>
#include <libusb.h>

namespace
{

constexpr uint16_t FTDI_VENDOR = 0x0403;
constexpr uint16_t FT2232H_PRODUCT = 0x6010;
constexpr int MAX_PORT_DEPTH = 7;

// Bus number in the top byte and the first three port numbers below it; never 0 on a real bus.
uint32_t LocationOf(libusb_device* device)
{
    // A failed port query gives a negative depth, so the loop is skipped and only the bus number
    // remains. Bus 1 with ports 2 and 3 gives 0x01020300.
    uint8_t ports[MAX_PORT_DEPTH] = {};
    const int depth = libusb_get_port_numbers(device, ports, MAX_PORT_DEPTH);
    uint32_t location = static_cast<uint32_t>(libusb_get_bus_number(device)) << 24;
    for (int i = 0; i < depth && i < 3; ++i)
        location |= static_cast<uint32_t>(ports[i]) << (16 - 8 * i);
    return location;
}

UsbDeviceInfo InfoOf(ftdi_context* context, libusb_device* device)
{
    UsbDeviceInfo info;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) == 0)
    {
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        info.bcdDevice = descriptor.bcdDevice;
    }
    // Zero means success here. If the string cannot be read, product stays as it was constructed
    // and the device is still listed.
    char product[128] = {};
    if (ftdi_usb_get_strings(context, device, nullptr, 0, product, sizeof product, nullptr, 0) == 0)
        info.product = product;
    info.location = LocationOf(device);
    return info;
}

// Frees the context on each early return, until release hands it on.
struct ContextDeleter
{
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

} // namespace

bool CLibftdiDriver::ListDevices(std::vector<UsbDeviceInfo>& devices, std::string& error)
{
    Context context(ftdi_new());
    if (context == nullptr)
    {
        error = "libftdi: no USB context";
        return false;
    }
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context.get(), &list, FTDI_VENDOR, FT2232H_PRODUCT) < 0)
    {
        error = std::string("libftdi: ") + ftdi_get_error_string(context.get());
        return false;
    }
    // Entries are appended, so whatever the caller already had in devices is kept.
    for (ftdi_device_list* node = list; node != nullptr; node = node->next)
        devices.push_back(InfoOf(context.get(), node->dev));
    ftdi_list_free(&list);
    return true;
}

std::unique_ptr<IJtagPort> CLibftdiDriver::OpenChannelA(const UsbDeviceInfo& device, bool byDescription,
                                                        std::string& error)
{
    // The interface has to be chosen before the device is opened, as libftdi refuses to change it
    // afterwards.
    Context context(ftdi_new());
    if (context == nullptr || ftdi_set_interface(context.get(), INTERFACE_A) < 0)
    {
        error = "libftdi: no USB context";
        return nullptr;
    }
    int opened = -1;
    if (byDescription)
        opened = ftdi_usb_open_desc(context.get(), device.vendorId, device.productId, device.product.c_str(),
                                    nullptr);
    else
    {
        // Locations are computed afresh with the function that filled the record, so the two
        // compare equal while the adapter stays in the same port. Without a match opened stays -1
        // and is treated as a failed open.
        ftdi_device_list* list = nullptr;
        if (ftdi_usb_find_all(context.get(), &list, device.vendorId, device.productId) >= 0)
            for (ftdi_device_list* node = list; node != nullptr && opened < 0; node = node->next)
                if (LocationOf(node->dev) == device.location)
                    opened = ftdi_usb_open_dev(context.get(), node->dev);
        // Freed only after the loop, because the nodes hold the libusb devices being compared and
        // opened.
        ftdi_list_free(&list);
    }
    if (opened < 0)
    {
        error = std::string("libftdi: ") + ftdi_get_error_string(context.get());
        return nullptr;
    }
    // From here the transport owns the context, and its destructor resets, closes and frees it if
    // a later step fails.
    auto transport = std::make_unique<CLibftdiTransport>(context.release());
    if (!transport->EnterMpsse())
    {
        error = "MPSSE set-up: " + transport->ErrorText();
        return nullptr;
    }
    auto port = std::make_unique<CMpssePort>(std::move(transport));
    if (!port->Synchronise())
    {
        error = port->LastError();
        return nullptr;
    }
    return port;
}

std::string CLibftdiDriver::LibraryVersion() const
{
    return ftdi_get_library_version().version_str;
}
