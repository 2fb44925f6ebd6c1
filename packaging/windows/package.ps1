<#
.SYNOPSIS
    Packs a Release build of Inkveil for Windows: a portable zip and an MSI, both signed.

.DESCRIPTION
    Untested: written without a Windows machine (see docs/windows.md). Run it from a Developer
    PowerShell for Visual Studio 2022 (Windows PowerShell 5.1 or PowerShell 7), after

        cmake --preset windows-msvc
        cmake --build --preset windows-msvc

    It installs the build into a staging folder, adds Qt's DLLs and plugins (windeployqt) and
    the OCR language data, signs every program and DLL that carries no signature yet, zips the
    folder and builds the MSI from it (WiX v5 or later), which it signs too.

    The signing certificate is named by an environment variable, never by this script:
      INKVEIL_SIGN_CERT_SHA1     thumbprint of a certificate in the store (CurrentUser\My;
                                 LocalMachine\My with INKVEIL_SIGN_MACHINE_STORE=1), such as
                                 one whose key lives on a hardware token;
      INKVEIL_SIGN_PFX           or a .pfx file, with INKVEIL_SIGN_PFX_PASSWORD.
    With neither set the script stops before it does anything, unless -Unsigned is given; an
    unsigned package has UNSIGNED in its file names.

.PARAMETER TessdataDir
    A folder holding eng.traineddata, rus.traineddata and heb.traineddata.

.PARAMETER BuildDir
    The build folder (default build-windows, the preset's), relative to the source folder.

.PARAMETER OutDir
    Where the staged folder, the zip and the MSI go (default dist), relative to the source folder.

.PARAMETER TimestampUrl
    The RFC 3161 time-stamp server; use your certificate authority's.

.PARAMETER Unsigned
    Build without signing, for testing only.

.EXAMPLE
    .\packaging\windows\package.ps1 -TessdataDir C:\inkveil\tessdata

.EXAMPLE
    .\packaging\windows\package.ps1 -TessdataDir C:\inkveil\tessdata -Unsigned
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true)]
    [string] $TessdataDir,
    [string] $BuildDir = 'build-windows',
    [string] $OutDir = 'dist',
    [string] $TimestampUrl = 'http://timestamp.digicert.com',
    [switch] $Unsigned
)

Set-StrictMode -Version Latest
$ErrorActionPreference = 'Stop'

$SourceDir = (Resolve-Path -LiteralPath (Join-Path $PSScriptRoot '..\..')).Path
if (-not [IO.Path]::IsPathRooted($BuildDir)) { $BuildDir = Join-Path $SourceDir $BuildDir }
if (-not [IO.Path]::IsPathRooted($OutDir)) { $OutDir = Join-Path $SourceDir $OutDir }
$BuildDir = [IO.Path]::GetFullPath($BuildDir)
$OutDir = [IO.Path]::GetFullPath($OutDir)

$Programs = @('inkveil_gui.exe', 'redact_pdf.exe', 'redact_pdf_worker.exe')
# Where the build (Ninja, one configuration) leaves them.
$BuiltPrograms = @('app\inkveil_gui.exe', 'redact_pdf\redact_pdf.exe', 'redact_pdf\redact_pdf_worker.exe')
$Languages = @('eng', 'rus', 'heb')

function Get-EnvironmentValue([string] $Name) {
    return [Environment]::GetEnvironmentVariable($Name)
}

# The signtool arguments that name the certificate. Neither the file nor the password is
# written out, in messages or otherwise.
function Get-SigningCertificateArguments {
    $thumbprint = Get-EnvironmentValue 'INKVEIL_SIGN_CERT_SHA1'
    $pfx = Get-EnvironmentValue 'INKVEIL_SIGN_PFX'
    if ($thumbprint -and $pfx) {
        throw 'INKVEIL_SIGN_CERT_SHA1 and INKVEIL_SIGN_PFX are both set: set the one to sign with'
    }
    if ($thumbprint) {
        # Copied from the certificate dialog a thumbprint often carries spaces and an invisible mark.
        $thumbprint = ($thumbprint -replace '[^0-9A-Fa-f]', '').ToUpperInvariant()
        $store = 'Cert:\CurrentUser\My'
        $arguments = @('/sha1', $thumbprint, '/s', 'My')
        if ((Get-EnvironmentValue 'INKVEIL_SIGN_MACHINE_STORE') -eq '1') {
            $store = 'Cert:\LocalMachine\My'
            $arguments += '/sm'
        }
        if (-not (Test-Path -LiteralPath (Join-Path $store $thumbprint))) {
            throw "no certificate with the thumbprint INKVEIL_SIGN_CERT_SHA1 names is in $store"
        }
        return $arguments
    }
    if ($pfx) {
        if (-not (Test-Path -LiteralPath $pfx -PathType Leaf)) {
            throw 'the certificate file INKVEIL_SIGN_PFX names does not exist'
        }
        $arguments = @('/f', $pfx)
        $password = Get-EnvironmentValue 'INKVEIL_SIGN_PFX_PASSWORD'
        if ($password) { $arguments += @('/p', $password) }
        return $arguments
    }
    throw ('no signing certificate: set INKVEIL_SIGN_CERT_SHA1 (a certificate in the store) or ' +
           'INKVEIL_SIGN_PFX (a .pfx file), or give -Unsigned for a test build')
}

# The first of the candidate paths that exists, else the program found on PATH.
function Find-Tool([string] $Name, [string[]] $Candidates, [string] $Hint) {
    foreach ($candidate in $Candidates) {
        if ($candidate -and (Test-Path -LiteralPath $candidate -PathType Leaf)) { return $candidate }
    }
    $command = Get-Command $Name -CommandType Application -ErrorAction SilentlyContinue |
        Select-Object -First 1
    if ($command) { return $command.Path }
    throw "$Name was not found: $Hint"
}

function Invoke-Tool([string] $Tool, [string[]] $Arguments, [string] $What) {
    Write-Host "== $What"
    & $Tool @Arguments
    if ($LASTEXITCODE -ne 0) { throw "$What failed (exit status $LASTEXITCODE)" }
}

function Invoke-Signing([string[]] $Files, [string] $Description) {
    Write-Host "== signing $($Files.Count) file(s): $Description"
    $arguments = @('sign', '/fd', 'SHA256', '/tr', $TimestampUrl, '/td', 'SHA256',
                   '/d', $Description) + $SigningArguments + $Files
    & $SignTool @arguments
    if ($LASTEXITCODE -ne 0) { throw "signtool could not sign (exit status $LASTEXITCODE)" }
    & $SignTool verify /pa /q @Files
    if ($LASTEXITCODE -ne 0) { throw "a signature just made does not verify (exit status $LASTEXITCODE)" }
}

# --- Everything that can be wrong is checked before anything is written. ---

$SigningArguments = @()
if (-not $Unsigned) { $SigningArguments = Get-SigningCertificateArguments }

$cmakeLists = Get-Content -Raw -LiteralPath (Join-Path $SourceDir 'CMakeLists.txt')
if ($cmakeLists -notmatch 'project\(Inkveil VERSION ([0-9]+(\.[0-9]+)*)') {
    throw 'no version in the project() line of CMakeLists.txt'
}
$Version = $Matches[1]
$manifestVersion = (Get-Content -Raw -LiteralPath (Join-Path $SourceDir 'vcpkg.json') | ConvertFrom-Json).version
if ($manifestVersion -ne $Version) {
    throw "vcpkg.json says version $manifestVersion, CMakeLists.txt ${Version}: make them agree"
}
# An MSI's version has three parts; the third decides upgrades of builds of one version.
$versionParts = @($Version.Split('.'))
while ($versionParts.Count -lt 3) { $versionParts += '0' }
$MsiVersion = ($versionParts[0..2]) -join '.'

$cache = Join-Path $BuildDir 'CMakeCache.txt'
if (-not (Test-Path -LiteralPath $cache -PathType Leaf)) {
    throw "${BuildDir} is no build folder: run cmake --preset windows-msvc and cmake --build --preset windows-msvc first"
}
if (-not (Select-String -LiteralPath $cache -Pattern '^CMAKE_BUILD_TYPE:STRING=Release$' -Quiet)) {
    throw "$BuildDir is not a Release build"
}
foreach ($program in $BuiltPrograms) {
    if (-not (Test-Path -LiteralPath (Join-Path $BuildDir $program) -PathType Leaf)) {
        throw "$BuildDir\$program is missing: cmake --build --preset windows-msvc"
    }
}
foreach ($language in $Languages) {
    if (-not (Test-Path -LiteralPath (Join-Path $TessdataDir "$language.traineddata") -PathType Leaf)) {
        throw "$TessdataDir holds no $language.traineddata (eng, rus and heb are needed)"
    }
}

$triplet = 'x64-windows'
$CMake = Find-Tool 'cmake' @() 'run from a Developer PowerShell for VS 2022'
# The windeployqt of the Qt the program was built with: another Qt's would copy its own DLLs.
$WindeployQt = Find-Tool 'windeployqt' @(
    (Join-Path $BuildDir "vcpkg_installed\$triplet\tools\Qt6\bin\windeployqt.exe")
) "vcpkg's qtbase installs it under $BuildDir\vcpkg_installed\$triplet\tools\Qt6\bin"
$Wix = Find-Tool 'wix' @(
    (Join-Path $env:USERPROFILE '.dotnet\tools\wix.exe')
) 'dotnet tool install --global wix (WiX v5 or later)'
$SignTool = $null
if (-not $Unsigned) {
    $sdkSignTools = @()
    $kits = ''
    if (${env:ProgramFiles(x86)}) { $kits = Join-Path ${env:ProgramFiles(x86)} 'Windows Kits\10\bin' }
    if ($kits -and (Test-Path -LiteralPath $kits)) {
        $sdkSignTools = @(Get-ChildItem -Path (Join-Path $kits '*\x64\signtool.exe') -ErrorAction SilentlyContinue |
            Sort-Object { $_.Directory.Parent.Name -as [version] } -Descending |
            ForEach-Object { $_.FullName })
    }
    $SignTool = Find-Tool 'signtool' $sdkSignTools 'install the Windows SDK (its signing tools)'
}

# --- Stage, sign, pack. ---

$suffix = ''
if ($Unsigned) { $suffix = '-UNSIGNED' }
$name = "Inkveil-$Version-win64"
$Stage = Join-Path $OutDir $name
$Zip = Join-Path $OutDir "$name$suffix.zip"
$Msi = Join-Path $OutDir "$name$suffix.msi"
New-Item -ItemType Directory -Force -Path $OutDir | Out-Null
foreach ($old in @($Stage, $Zip, $Msi)) {
    if (Test-Path -LiteralPath $old) { Remove-Item -LiteralPath $old -Recurse -Force }
}

Invoke-Tool $CMake @('--install', $BuildDir, '--prefix', $Stage, '--config', 'Release') 'cmake --install'

# The window's Qt DLLs and plugins. Qt's own translations are left out: the window does not load
# them (its texts are its own); the C++ runtime came with cmake --install.
Invoke-Tool $WindeployQt @('--release', '--no-translations', '--no-compiler-runtime',
                           '--no-system-d3d-compiler', '--no-opengl-sw',
                           (Join-Path $Stage 'inkveil_gui.exe')) 'windeployqt'

# Beside the programs, where the engine looks when TESSDATA_PREFIX is unset.
$tessdata = Join-Path $Stage 'tessdata'
New-Item -ItemType Directory -Force -Path $tessdata | Out-Null
foreach ($language in $Languages) {
    Copy-Item -LiteralPath (Join-Path $TessdataDir "$language.traineddata") -Destination $tessdata
}

foreach ($program in $Programs) {
    if (-not (Test-Path -LiteralPath (Join-Path $Stage $program) -PathType Leaf)) {
        throw "cmake --install put no $program into $Stage"
    }
}

if (-not $Unsigned) {
    # Ours: the three programs, and the DLLs vcpkg built with them, which carry no signature.
    # Files already signed by their maker (Microsoft's C++ runtime) keep their signature.
    $unsignedFiles = @(Get-ChildItem -LiteralPath $Stage -Recurse -File |
        Where-Object { $_.Extension -eq '.exe' -or $_.Extension -eq '.dll' } |
        Where-Object { (Get-AuthenticodeSignature -LiteralPath $_.FullName).Status -eq 'NotSigned' } |
        ForEach-Object { $_.FullName })
    foreach ($program in $Programs) {
        if ($unsignedFiles -notcontains (Join-Path $Stage $program)) {
            throw "$program is not unsigned as built: was it signed already, or is it missing?"
        }
    }
    Invoke-Signing $unsignedFiles 'Inkveil'
}

Write-Host "== zip: $Zip"
Compress-Archive -LiteralPath $Stage -DestinationPath $Zip

Invoke-Tool $Wix @('build', (Join-Path $PSScriptRoot 'inkveil.wxs'), '-arch', 'x64',
                   '-d', "Version=$MsiVersion", '-d', "StageDir=$Stage", '-o', $Msi) 'wix build'

if (-not $Unsigned) { Invoke-Signing @($Msi) "Inkveil $Version" }

Write-Host ''
Write-Host "Portable folder: $Stage"
Write-Host "Zip:             $Zip"
Write-Host "MSI:             $Msi"
if ($Unsigned) { Write-Host 'UNSIGNED: for testing only; SmartScreen and managed machines will stop it.' }
