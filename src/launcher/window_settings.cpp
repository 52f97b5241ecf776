/*
 * Builds the host settings for the two launcher windows, which share size, minimum size and
 * background and differ in visibility, first page, user agent, injected scripts and command
 * channel. Only the online window sets `page_messages`, and its document-start scripts list the
 * reference data before the connectivity monitor.
 */
#include "launcher/window_settings.h"

#include "core/build_config.h"
#include "page_bridge/injected_scripts.h"

namespace skarvel::launcher {

namespace {

// Size the windows open with; the minimum keeps them from being resized smaller.
constexpr host::LogicalSize window_size{1280, 860};
constexpr host::LogicalSize minimum_window_size{760, 580};
constexpr host::Rgba chart_background{11, 32, 44, 255};

}

host::WindowSettings offline_window_settings(std::string first_url, std::shared_ptr<host::WindowDelegate> delegate)
{
    // The offline window sets no user agent and no injected scripts.
    return host::WindowSettings{
        .label = std::string(offline_window_label),
        .title = "Skarvel · Kart uten nett",
        .first_url = std::move(first_url),
        .inner_size = window_size,
        .minimum_size = minimum_window_size,
        .background = chart_background,
        .initial_visibility = host::Visibility::Visible,
        .user_agent = std::nullopt,
        .document_start_scripts = {},
        .command_channel = host::CommandChannel::Commands,
        .delegate = std::move(delegate),
    };
}

host::WindowSettings online_window_settings(std::shared_ptr<host::WindowDelegate> delegate)
{
    return host::WindowSettings{
        .label = std::string(online_window_label),
        .title = "Skarvel",
        // No page yet: its page process then starts with the service's load, not while the
        // workspace draws.
        .first_url = {},
        .inner_size = window_size,
        .minimum_size = minimum_window_size,
        .background = chart_background,
        .initial_visibility = host::Visibility::Hidden,
        .user_agent = std::string(build_config::user_agent),
        .document_start_scripts = {std::string(page_bridge::reference_data_script),
            std::string(page_bridge::connectivity_monitor_script)},
        .command_channel = host::CommandChannel::None,
        .page_messages = true,
        .delegate = std::move(delegate),
    };
}

}
